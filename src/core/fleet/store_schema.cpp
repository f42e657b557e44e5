#include "fleet/store_schema.h"

namespace zentavo::fleet::schema {

std::string CreateTable(const Table& table, const Dialect& d) {
    std::string out = Sql({"CREATE TABLE ", table.name, "("});
    bool first = true;
    auto line = [&](std::string_view text) {
        out += first ? "\n  " : ",\n  ";
        out += text;
        first = false;
    };
    for (const Column& c : table.columns) {
        std::string text = Sql({c.name, " ", d.TypeOf(c.type)});
        if (c.notNull) text += " NOT NULL";
        if (c.unique) text += " UNIQUE";
        if (!c.defaultValue.empty()) text += Sql({" DEFAULT ", c.defaultValue});
        if (!c.references.empty()) text += Sql({" REFERENCES ", c.references});
        line(text);
    }
    if (!table.constraint.empty()) line(table.constraint);
    out += ")";
    if (table.keyedByConstraint) out += d.keyedSuffix;
    return out;
}

std::string CreateIndex(const Index& index) {
    return Sql({"CREATE INDEX ", index.name, " ON ", index.table, "(", index.columns, ")"});
}

std::string Sql(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view p : parts) size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : parts) out += p;
    return out;
}

std::string Quoted(NumberState s) { return Sql({"'", StateName(s), "'"}); }
std::string Quoted(FailReason r) { return Sql({"'", ReasonName(r), "'"}); }

std::string StatesWhere(bool (*in)(NumberState)) {
    std::string out = "(";
    for (const NumberState s : kAllStates) {
        if (!in(s)) continue;
        if (out.size() > 1) out += ", ";
        out += Quoted(s);
    }
    return out + ")";
}

std::string Columns(std::span<const std::string_view> names, std::string_view prefix) {
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out += prefix;
        out += n;
    }
    return out;
}

std::string Parameter(const Dialect& d, int n) { return d.placeholder + std::to_string(n); }

std::string Parameter(const Dialect& d, int n, Type type) {
    std::string out = Parameter(d, n);
    if (d.typedParameters) out += Sql({"::", d.TypeOf(type)});
    return out;
}

std::string Placeholders(const Dialect& d, int first, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ", ";
        out += Parameter(d, first + static_cast<int>(i));
    }
    return out;
}

std::string TypedPlaceholders(const Dialect& d, std::string_view table,
                              std::span<const std::string_view> names, int first) {
    const Table* t = FindTable(table);
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out += Parameter(d, first++);
        for (const Column& c : t ? t->columns : std::span<const Column>{})
            if (c.name == n) out += Sql({"::", d.TypeOf(c.type)});
    }
    return out;
}

std::string Assignments(const Dialect& d, std::span<const std::string_view> names, int first) {
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out += Sql({n, " = "});
        out += Parameter(d, first++);
    }
    return out;
}

}  // namespace zentavo::fleet::schema
