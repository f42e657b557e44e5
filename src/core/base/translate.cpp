/*
 * Passes message formats through an optional translator and fills their numbered places.
 */
#include "base/translate.h"

#include <atomic>


namespace zentavo {

namespace {
std::atomic<TranslateFn> g_Translate{nullptr};
}  // namespace

void SetTranslator(TranslateFn fn) { g_Translate.store(fn, std::memory_order_release); }

std::string Tr(const char* context, const char* source) {
    // One load serves both the test and the call, so a concurrent SetTranslator(nullptr) cannot
    // slip between them.
    TranslateFn fn = g_Translate.load(std::memory_order_acquire);
    return fn ? fn(context, source) : std::string(source);
}

std::string Fill(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            // "%1" is argument 0; "%2" with a single argument fails the check below and stays as
            // text.
            const auto n = static_cast<size_t>(format[i + 1] - '1');
            if (n < args.size()) {
                out.append(*(args.begin() + n));
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace zentavo
