// The row tree, the settings catalog and the commands catalog.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "params/commands_tree.h"
#include "params/cp1251.h"
#include "params/settings_tree.h"

namespace zentavo {
namespace {

std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

ParamItem Named(const char* name, int16_t pid = 0) {
    ParamItem it;
    it.m_Name = name;
    it.m_ParamId = pid;
    return it;
}

// ParamIds of the root's children.
std::vector<int> TopIds(const ParamTree& t) {
    std::vector<int> v;
    const TreeNode* root = t.Root();
    if (!root) return v;
    for (const auto& n : root->m_Children) v.push_back(n->m_Item.m_ParamId);
    return v;
}

std::vector<std::string> RowNames(const ParamTree& t) {
    std::vector<std::string> v;
    for (int r = 0; r < t.RowCount(); ++r) v.push_back(t.NodeAtRow(r)->m_Item.m_Name);
    return v;
}

// ---- the tree itself -------------------------------------------------------

TEST(ParamTree, DisplayOrderIsDepthFirstInInsertionOrder) {
    CommandsTree t;  // any concrete tree; built by hand below
    TreeNode* a = t.InsertRoot(Named("a"));
    TreeNode* b = t.InsertChild(a, Named("b"));
    TreeNode* c = t.InsertChild(a, Named("c"));
    t.InsertChild(b, Named("b1"));
    t.InsertChild(c, Named("c1"));
    t.InsertChild(b, Named("b2"));
    t.InsertRoot(Named("z"));
    EXPECT_EQ(RowNames(t), (std::vector<std::string>{"a", "b", "b1", "b2", "c", "c1", "z"}));
    EXPECT_EQ(t.RowOf(c), 4);
    EXPECT_EQ(t.NodeAtRow(7), nullptr);
    EXPECT_EQ(t.NodeAtRow(-1), nullptr);
    EXPECT_EQ(t.InsertChild(nullptr, Named("x")), nullptr);
    EXPECT_EQ(ParamTree::ItemOf(b)->m_Name, "b");
    EXPECT_EQ(ParamTree::ItemOf(nullptr), nullptr);

    // A new child collapses its parent; ExpandAll opens the whole branch.
    EXPECT_TRUE(a->m_Collapsed);
    EXPECT_TRUE(b->m_Collapsed);
    EXPECT_EQ(ParamTree::DisplayIcon(*a), 1);
    t.ExpandAll(a);
    EXPECT_FALSE(a->m_Collapsed);
    EXPECT_FALSE(b->m_Collapsed);
    EXPECT_EQ(ParamTree::DisplayIcon(*a), 0);
    EXPECT_EQ(ParamTree::DisplayIcon(*t.NodeAtRow(2)), 2);

    t.SetItemText(b, 0, "B");
    t.SetItemText(b, 2, "second");
    EXPECT_EQ(b->m_Item.m_Name, "B");
    EXPECT_EQ(b->m_Item.SubText(1), "second");
    EXPECT_EQ(b->m_Item.SubText(0), "");
    EXPECT_EQ(b->m_Item.SubText(9), "");

    t.DeleteAll();
    EXPECT_EQ(t.RowCount(), 0);
    EXPECT_EQ(t.Root(), nullptr);
}

// ---- the commands tree ----------------------------------------------------

TEST(CommandsTree, RowsCommentsAndCodes) {
    CommandsTree t;
    t.RebuildTree();
    ASSERT_EQ(t.RowCount(), 5);
    EXPECT_EQ(t.Columns(), (std::vector<std::string>{W("Названия параметров"), W("Комментарии")}));
    EXPECT_EQ(t.NodeAtRow(0)->m_Item.m_Name, W("Команды GSM модема"));
    EXPECT_EQ(t.NodeAtRow(0)->m_Item.m_Icon, 4);
    EXPECT_EQ(t.NodeAtRow(4)->m_Item.m_Name, W("Завершение сеанса связи с сервером"));
    EXPECT_EQ(t.NodeAtRow(2)->m_Item.SubText(0), W("После закрытия активного соединения"));
    for (int r = 0; r < 5; ++r) {
        const ParamItem& it = t.NodeAtRow(r)->m_Item;
        EXPECT_TRUE(it.m_EditorKinds.empty());
        EXPECT_EQ(it.m_GroupId, 0);
        EXPECT_EQ(it.m_ParamId, 0);
    }
    const int codes[] = {-1, 0, 26, 40, 85, -1};
    for (int r = 0; r <= 5; ++r) EXPECT_EQ(CommandsTree::CommandCodeOfRow(r), codes[r]);
    EXPECT_EQ(CommandsTree::CommandCodeOfRow(-1), -1);
}

// ---- the settings catalog -------------------------------------------------

struct Built {
    SettingsTree tree;
    explicit Built(GroupGate gate = nullptr) {
        tree.ResetForProfile(std::move(gate));
    }
    const ParamItem& Item(int pid) const {
        const int r = tree.FindRowByParamId(pid);
        EXPECT_GE(r, 0) << pid;
        return tree.NodeAtRow(std::max(r, 0))->m_Item;
    }
};

TEST(SettingsCatalog, EveryParamIdOnceAndTheColumns) {
    Built b;
    std::map<int, int> seen;
    for (int r = 1; r < b.tree.RowCount(); ++r) ++seen[b.tree.NodeAtRow(r)->m_Item.m_ParamId];
    for (int id = 1; id <= 286; ++id) EXPECT_EQ(seen[id], id == 257 ? 0 : 1) << id;
    EXPECT_EQ(b.tree.RowCount(), 1 + 285);
    const ParamItem& root = b.tree.NodeAtRow(0)->m_Item;
    EXPECT_EQ(root.m_Name, W("Параметры GSM модема"));
    EXPECT_EQ(root.m_Icon, 4);
    EXPECT_EQ(root.m_ParamId, 0);
    EXPECT_EQ(b.tree.Columns().size(), 3u);
    EXPECT_EQ(b.tree.Columns()[1], W("Значения параметров"));
}

TEST(SettingsCatalog, BlocksStandInBlockOrder) {
    Built b;
    const std::vector<int> tops = TopIds(b.tree);
    const std::vector<int> expected = {1,  2,  3,  4,   5,   6,   7,   11,  12,  13,  14,  15,
                                       16, 19, 22, 26,  32,  224, 44,  47,  56,  65,  68,  71,
                                       72, 73, 258, 272, 277, 282, 177, 191, 204, 91, 97, 113};
    EXPECT_EQ(tops, expected);
    const std::vector<int> gates = {1,  2,  3,  4,   5,   6,   7,   11,  12,  13,  14,  15,
                                    16, 19, 22, 26,  32,  224, 44,  47,  56,  65,  68,  71,
                                    72, 73, 258, 272, 277, 282, 177, 191, 204, 94, 97, 113};
    EXPECT_EQ(SettingsGateIds(), gates);
}

TEST(SettingsCatalog, GroupIdsAndTheirExceptions) {
    Built b;
    struct { int pid; int group; } cases[] = {
        {1, 1}, {8, 7}, {10, 7}, {17, 16}, {36, 32}, {41, 32}, {224, 224}, {225, 225}, {229, 225},
        {234, 225}, {235, 235}, {244, 235}, {245, 245}, {254, 245}, {255, 255}, {256, 256},
        {48, 47}, {64, 56}, {91, 91}, {92, 92}, {93, 93}, {94, 94}, {96, 94}, {272, 272},
        {276, 272}, {277, 277}, {281, 277}, {286, 282}, {104, 97}, {176, 113}, {223, 204}};
    for (auto c : cases) EXPECT_EQ(b.Item(c.pid).m_GroupId, c.group) << c.pid;
}

TEST(SettingsCatalog, RepeatedRowsAndTheirParents) {
    Built b;
    struct { int pid; const char* name; int parent; } cases[] = {
        {225, "Подключение №1", 224}, {245, "Подключение №3", 224}, {248, 0, 247},
        {49, "Номер 2", 47}, {64, "IP адрес 8", 56}, {101, "Плата дискретных входов в слоте 3", 98},
        {111, "Плата дискретных входов в слоте 6", 105}, {123, "Настройки для входа Дверь2", 116},
        {128, 0, 123}, {171, "Настройки для внешнего входа 8", 116}, {176, 0, 171},
        {282, "Настройки для типа подключения \"клиент\". Соединение 3.", 0}, {285, 0, 282},
        {255, 0, 224}};
    for (auto c : cases) {
        const int r = b.tree.FindRowByParamId(c.pid);
        ASSERT_GE(r, 0) << c.pid;
        const TreeNode* n = b.tree.NodeAtRow(r);
        if (c.name) {
            EXPECT_EQ(n->m_Item.m_Name, W(c.name)) << c.pid;
        }
        EXPECT_EQ(n->m_Parent->m_Item.m_ParamId, c.parent) << c.pid;
    }
    EXPECT_EQ(b.Item(49).SubText(1), W("Номер 2"));
    EXPECT_EQ(b.Item(60).SubText(1),
              W("IP-адрес 4. Если IP адрес равен 0.0.0.0, то проверка не производится."));
    // The last children of block 18 are the common DNS rows after connection 3.
    const TreeNode* block18 = b.tree.NodeAtRow(b.tree.FindRowByParamId(224));
    ASSERT_EQ(block18->m_Children.size(), 5u);
    EXPECT_EQ(block18->m_Children[3]->m_Item.m_ParamId, 255);
}

TEST(SettingsCatalog, EditorsAndFixedLists) {
    Built b;
    EditorKind k{};
    EXPECT_FALSE(b.Item(7).EditorOf(0, k));   // header
    EXPECT_FALSE(b.Item(11).EditorOf(0, k));  // shown, not edited
    EXPECT_FALSE(b.Item(45).EditorOf(0, k));
    EXPECT_FALSE(b.Item(1).EditorOf(1, k));   // comments never
    ASSERT_TRUE(b.Item(1).EditorOf(0, k));
    EXPECT_EQ(k, EditorKind::EditBox);
    ASSERT_TRUE(b.Item(70).EditorOf(0, k));
    ASSERT_TRUE(b.Item(88).EditorOf(0, k));
    EXPECT_EQ(k, EditorKind::DropDown);
    EXPECT_EQ(b.Item(88).FixedListOf(0), FixedList(ListId::MacEth));
    EXPECT_EQ(b.Item(259).FixedListOf(0), FixedList(ListId::EthConn));
    EXPECT_EQ(b.Item(178).FixedListOf(0), FixedList(ListId::WifiMode));
    EXPECT_EQ(b.Item(172).FixedListOf(0), FixedList(ListId::Event));
    EXPECT_TRUE(b.Item(1).FixedListOf(0).empty());
    EXPECT_EQ(b.Item(1).SubText(1),
              W("Измеряется в минутах, если период равен нулю, то перезапуска не будет"));
}

// The value every row shows for the default image (repeated rows: the first).
struct Default {
    int pid;
    const char* text;
};
const Default kDefaults[] = {
    {1, "1440"},
    {2, "5"},
    {3, "Запрещено"},
    {4, ""},
    {5, "10"},
    {6, "5"},
    {8, ""},
    {9, ""},
    {10, ""},
    {11, "0.0.0.0"},
    {12, "0"},
    {13, ""},
    {14, "Запрещено"},
    {15, "Запрещено"},
    {17, "40"},
    {18, "16"},
    {20, "40"},
    {21, "16"},
    {23, "0"},
    {24, "00:00"},
    {25, ""},
    {27, "Разрешено"},
    {28, ""},
    {29, "600"},
    {30, "0"},
    {31, "30"},
    {33, "Запрещено"},
    {34, "IP"},
    {36, "0.0.0.0"},
    {38, ""},
    {39, "Автоматический выбор"},
    {40, "0.0.0.0"},
    {41, "0.0.0.0"},
    {42, "0"},
    {43, "10"},
    {226, "Запрещено"},
    {227, "IP"},
    {229, "0.0.0.0"},
    {231, ""},
    {232, "Автоматический выбор"},
    {233, "0"},
    {234, "10"},
    {255, "0.0.0.0"},
    {256, "0.0.0.0"},
    {45, "NO_ACTIVE_CONNECTION"},
    {46, "NO_ACTIVE_CONNECTION"},
    {48, ""},
    {57, "0.0.0.0"},
    {66, "0"},
    {67, "0"},
    {69, "Адрес системного блока"},
    {70, "Нет данных"},
    {71, "Нет"},
    {72, "115200"},
    {74, "Выключено"},
    {76, "0.0.0.0"},
    {77, "0"},
    {78, "0"},
    {80, "0.0.0.0"},
    {81, "0"},
    {82, "Статический"},
    {84, "0.0.0.0"},
    {85, "0.0.0.0"},
    {86, "0.0.0.0"},
    {88, "Универсальный"},
    {89, "00:00:00:00:00:00"},
    {90, "00:00:00:00:00:00"},
    {259, "Выключено"},
    {261, "0.0.0.0"},
    {262, "0"},
    {263, "Статический"},
    {265, "0.0.0.0"},
    {266, "0.0.0.0"},
    {267, "0.0.0.0"},
    {269, "Универсальный"},
    {270, "00:00:00:00:00:00"},
    {271, "00:00:00:00:00:00"},
    {273, "Запрещено"},
    {274, "0.0.0.0"},
    {275, "0"},
    {276, "0"},
    {178, "Нет данных"},
    {179, "Выключено"},
    {181, "0.0.0.0"},
    {182, "0"},
    {183, "0"},
    {184, "0"},
    {186, "0.0.0.0"},
    {187, "0.0.0.0"},
    {188, "0"},
    {189, "0"},
    {190, "0"},
    {192, ""},
    {193, ""},
    {194, "00:00:00:00:00:00"},
    {195, "Статический"},
    {197, "0.0.0.0"},
    {198, "0.0.0.0"},
    {199, "0.0.0.0"},
    {201, "Пользовательский"},
    {202, "00:00:00:00:00:00"},
    {203, "00:00:00:00:00:00"},
    {205, ""},
    {206, ""},
    {207, "0"},
    {208, "OPEN"},
    {209, "Нет"},
    {210, "Статический"},
    {212, "0"},
    {213, "Нет"},
    {214, "0.0.0.0"},
    {215, "0.0.0.0"},
    {217, "0.0.0.0"},
    {218, "0.0.0.0"},
    {219, "0.0.0.0"},
    {221, "Пользовательский"},
    {222, "00:00:00:00:00:00"},
    {223, "00:00:00:00:00:00"},
    {92, "GET /c-panel/receiver.php?"},
    {93, "0x01"},
    {95, "0x03"},
    {96, "0x00"},
    {99, "0x00"},
    {106, "0x00"},
    {112, "0x00"},
    {114, ""},
    {115, ""},
    {118, "Нет"},
    {119, "0"},
    {120, "0"},
    {121, "0"},
    {122, ""},
    {130, "Нет"},
    {131, "0"},
    {132, "0"},
    {133, "0"},
    {134, ""},
};

// Repeated families: first..last of the table stand `times` times, `stride` apart.
struct Family {
    int first, last, times, stride;
};
const Family kFamilies[] = {{225, 234, 3, 10}, {48, 48, 8, 1},     {57, 57, 8, 1},
                            {99, 99, 6, 1},    {106, 106, 6, 1},   {117, 122, 2, 6},
                            {129, 134, 8, 6},  {272, 276, 3, 5}};

TEST(SettingsCatalog, DefaultImageShowsEveryRowsDefault) {
    Built b;
    std::set<int> checked;
    for (const auto& d : kDefaults) {
        std::vector<int> ids{d.pid};
        for (const auto& f : kFamilies)
            if (d.pid >= f.first && d.pid <= f.last)
                for (int t = 1; t < f.times; ++t) ids.push_back(d.pid + t * f.stride);
        for (int id : ids) {
            EXPECT_EQ(b.Item(id).SubText(0), W(d.text)) << id;
            checked.insert(id);
        }
    }
    // Every row either has a conversion and was checked, or shows nothing.
    for (int r = 1; r < b.tree.RowCount(); ++r) {
        const ParamItem& it = b.tree.NodeAtRow(r)->m_Item;
        if (!checked.count(it.m_ParamId)) {
            EXPECT_FALSE(HasConversion(it.m_ParamId)) << it.m_ParamId;
            EXPECT_EQ(it.SubText(0), "") << it.m_ParamId;
        }
    }
}

TEST(SettingsCatalog, GatesDecideWhichBlocksStand) {
    {
        Built none([](int) { return false; });
        EXPECT_EQ(none.tree.RowCount(), 1);
        none.tree.CommitAll();  // only the root: converts nothing
        none.tree.RefreshAll();
        EXPECT_EQ(none.tree.NodeAtRow(0)->m_Item.SubText(0), "");
    }
    std::vector<int> asked;
    Built some([&](int g) {
        asked.push_back(g);
        return g == 277 || g == 94 || g == 224;
    });
    EXPECT_EQ(asked, SettingsGateIds());
    EXPECT_EQ(TopIds(some.tree), (std::vector<int>{224, 277, 91}));
    EXPECT_EQ(some.tree.FindRowByParamId(272), -1);
    EXPECT_GE(some.tree.FindRowByParamId(281), 0);
    EXPECT_EQ(some.Item(245).m_GroupId, 245);
    EXPECT_EQ(some.tree.RowCount(), 1 + 33 + 5 + 6);
}

TEST(SettingsTree, CommitAllConvertsCollapsedRowsAndHiddenBlocksKeepTheirBytes) {
    Built b;
    const int row = b.tree.FindRowByParamId(276);
    b.tree.SetItemText(b.tree.NodeAtRow(row), 1, "77");
    ASSERT_NE(b.tree.Root(), nullptr);
    b.tree.Root()->m_Collapsed = true;
    b.tree.NodeAtRow(b.tree.FindRowByParamId(272))->m_Collapsed = true;
    b.tree.CommitAll();
    EXPECT_EQ(b.tree.m_Image.U16(934 + 9), 77);

    // Rebuilt without the block: its row is gone, its bytes stay.
    b.tree.SetGate([](int g) { return g != 272; });
    b.tree.RebuildTree();
    b.tree.RefreshAll();
    EXPECT_EQ(b.tree.FindRowByParamId(276), -1);
    b.tree.CommitAll();
    EXPECT_EQ(b.tree.m_Image.U16(934 + 9), 77);
}

TEST(SettingsTree, EditedTextIsStoredAsTypedAndConvertedOnCommit) {
    Built b;
    TreeNode* n = b.tree.NodeAtRow(b.tree.FindRowByParamId(2));
    b.tree.SetItemText(n, 1, "not a number");
    EXPECT_EQ(n->m_Item.SubText(0), "not a number");
    b.tree.CommitAll();
    EXPECT_EQ(b.tree.m_Image.m_Data[2], 5);
    b.tree.RefreshAll();
    EXPECT_EQ(n->m_Item.SubText(0), "5");

    // ConvertRow uses the ParamId it is given, not the row's own.
    b.tree.SetItemText(n, 1, "9");
    b.tree.ConvertRow(ConvertDir::ToImage, b.tree.RowOf(n), 6);
    EXPECT_EQ(b.tree.m_Image.m_Data[75], 9);
    EXPECT_EQ(b.tree.m_Image.m_Data[2], 5);
    b.tree.ConvertRow(ConvertDir::FromImage, 100000, 6);  // out of range: nothing
}

}  // namespace
}  // namespace zentavo
