// The settings rows: the table holds together, and a pinned sample of rows
// (one per format, the first and last of each repeated block) keeps its
// place, editor, image field and value texts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "params/cp1251.h"
#include "params/settings_rows.h"
#include "params/settings_tree.h"

namespace zentavo {
namespace {

// Checks the settings table as a whole, then a sample of its rows against recorded values. The
// first tests walk SettingRows() for unique ids, parents ahead of children, editors that suit
// their formats, and fields that do not collide in the image. The later ones look up the rows of
// GoldenRows(), convert them in both directions and find them again in a SettingsTree. This
// function tells the walk which formats own image bytes at their stated offset. Pointers to rows
// are kept and compared, so the table has to stay in one place.
bool InImage(const Format& f) {
    switch (f.m_Kind) {
        case Fmt::None:
        case Fmt::Signal:
        case Fmt::Ber:
        case Fmt::IdText:
        case Fmt::Dns3:  // inside each connection record; checked below
            return false;
        default: return true;
    }
}

// Formats that share their byte with others, each taking its own bits.
bool TakesBits(Fmt k) { return k == Fmt::ListBits || k == Fmt::MacEth || k == Fmt::WifiMode || k == Fmt::Nibble; }

TEST(SettingRows, IdsParentsAndGatesHoldTogether) {
    const auto rows = SettingRows();
    ASSERT_FALSE(rows.empty());
    // Holds only the rows passed so far, which turns the parent lookup into a check of order as
    // well as existence.
    std::map<int, const SettingRow*> seen;
    std::vector<int> tops;
    for (const SettingRow& r : rows) {
        SCOPED_TRACE(r.m_Id);
        EXPECT_TRUE(seen.emplace(r.m_Id, &r).second) << "ParamId twice";
        // Compares addresses, not contents: the lookup must return the table's own row rather than
        // a copy or a twin.
        EXPECT_EQ(FindSettingRow(r.m_Id), &r);
        if (r.m_Parent == 0) {
            // Collected in table order, since the comparison with SettingsGateIds() at the end is
            // ordered too.
            tops.push_back(r.m_Gate);
        } else {
            const auto parent = seen.find(r.m_Parent);
            // Has to be an ASSERT, because the next check dereferences the iterator.
            ASSERT_NE(parent, seen.end()) << "the parent must stand before the row";
            // Comparing with the direct parent is enough: the parent has already been held to its
            // own parent, so one gate reaches down the whole block.
            EXPECT_EQ(parent->second->m_Gate, r.m_Gate) << "a block answers to one gate";
        }
        EXPECT_NE(r.m_Group, 0);
        EXPECT_NE(std::string(r.m_Name), "");
    }
    EXPECT_EQ(tops, SettingsGateIds());
    // Ids without a row give a null pointer, which callers must test for.
    EXPECT_EQ(FindSettingRow(0), nullptr);
    EXPECT_EQ(FindSettingRow(-1), nullptr);
    EXPECT_EQ(FindSettingRow(100000), nullptr);
}

TEST(SettingRows, EditorsListsAndFormatsAgree) {
    for (const SettingRow& r : SettingRows()) {
        SCOPED_TRACE(r.m_Id);
        const Fmt k = r.m_Format.m_Kind;
        // Holds one way only. A row may convert without being editable, as ParamIds 11 and 45 do
        // in the sample below.
        if (r.m_Editor) {
            EXPECT_NE(k, Fmt::None) << "an edited value needs a conversion";
        }
        const bool listed = k == Fmt::ListCode || k == Fmt::ListBits || k == Fmt::MacEth || k == Fmt::WifiMode;
        // m_Editor is optional, and an empty optional equals no kind, so a listed format without
        // an editor fails here too.
        EXPECT_EQ(r.m_Editor == EditorKind::DropDown, listed) << "drop-downs are exactly the listed formats";
        if (listed) {
            const std::size_t entries = FixedList(r.m_List).size();
            EXPECT_GE(entries, 2u);
            if (k == Fmt::ListBits) {
                // A field of 2 bits has 1 << 2 = 4 codes, so a fifth list entry would fail.
                EXPECT_GE(1u << r.m_Format.m_Width, entries) << "the bits hold every entry";
            }
        } else {
            // A list on a format that never uses one would mislead whoever reads the table.
            EXPECT_EQ(r.m_List, ListId::None);
        }
        EXPECT_EQ(HasConversion(r.m_Id), k != Fmt::None);
    }
}

// Every field lies inside the image, and no two fields share a byte unless
// both take bits of it.
TEST(SettingRows, FieldsLieInsideTheImageWithoutOverlap) {
    // Maps a byte offset to the rows that claim it. A std::map keeps only the bytes in use and
    // reports clashes in offset order.
    std::map<std::size_t, std::vector<const SettingRow*>> owners;
    for (const SettingRow& r : SettingRows()) {
        SCOPED_TRACE(r.m_Id);
        const Format& f = r.m_Format;
        if (f.m_Kind == Fmt::Dns3) {
            // A Dns3 offset counts from the start of a connection record, not of the image, so it
            // is held against the record's 51 bytes and kept out of the owners map.
            EXPECT_LE(FieldEnd(f), 51u) << "inside one connection record";
            continue;
        }
        if (!InImage(f)) continue;
        ASSERT_LE(FieldEnd(f), SettingsImage::kSize);
        // These formats limit their text by m_Max, so a zero here would leave no room for any
        // character.
        if (f.m_Kind == Fmt::Fixed || f.m_Kind == Fmt::Counted) {
            EXPECT_GT(f.m_Max, 0);
        }
        // FieldEnd() is one past the last byte, which is also why it may equal kSize above.
        for (std::size_t b = f.m_Off; b < FieldEnd(f); ++b) owners[b].push_back(&r);
    }
    for (const auto& [byte, rows] : owners) {
        // A byte with a single owner is fine whatever the format; with two or more, all of them
        // must be bit formats.
        if (rows.size() < 2) continue;
        for (const SettingRow* r : rows)
            EXPECT_TRUE(TakesBits(r->m_Format.m_Kind)) << "byte " << byte << " shared by ParamId " << r->m_Id;
    }
}

// Captured from the tables before they were joined into rows.
struct Golden {
    int m_Id;
    // ParamId of the parent row, or 0 for a row at the top level.
    int m_Parent;
    int m_Group;
    // Otherwise the numeric value of EditorKind, so reordering that enum breaks the sample.
    int m_Editor;        // -1: none
    const char* m_Name;  // UTF-8
    // Offset as the row states it. For ParamId 255 it is relative to a connection record: 9 there
    // becomes 394 + 9 = 403 in the first record.
    std::size_t m_Off;
    const char* m_Shown;    // UTF-8: the value text over the printable image
    const char* m_Written;  // UTF-8: this text into a zero image...
    std::vector<std::pair<std::size_t, uint8_t>> m_Bytes;  // ...sets these bytes
};

// ParamId 1 reads bytes 0x20, 0x21 as 0x2120 = 8480 and writes 4660 = 0x1234 as 0x34, 0x12.
// ParamId 10 shows the packed APN area: on the printable image the two lengths before it are
// limited to 63 and 31, so its text starts at 79 + 63 + 31 = 173, while on a zero image it starts
// at 79. ParamId 88 reads code 3 as "Заводской", yet writes that text as code 2, or 0x10. Rows
// kept outside the image, such as 66, change no bytes.
const std::vector<Golden>& GoldenRows() {
    static const std::vector<Golden> rows = {
        // One of each format.
        {1, 0, 1, 0, "Период перезапуска модема", 0, "8480", "4660", {{0, 0x34}, {1, 0x12}}},
        {2, 0, 2, 0, "Таймаут на отсутствие передачи данных по GSM-соединению", 2, "34", "200", {{2, 0xC8}}},
        {93, 91, 93, 0, "Маска с флагами - передавать ли данные от заданного узла учёта", 553, "0x6e", "0x5a",
         {{553, 0x5A}}},
        {11, 0, 11, -1, "Текущий IP адрес", 69, "101.102.103.104", "10.20.30.40",
         {{69, 0x0A}, {70, 0x14}, {71, 0x1E}, {72, 0x28}}},
        {89, 87, 73, 0, "Локальный MAC адрес", 843, "73:74:75:76:77:78", "01:23:45:67:89:AB",
         {{843, 0x01}, {844, 0x23}, {845, 0x45}, {846, 0x67}, {847, 0x89}, {848, 0xAB}}},
        {24, 22, 22, 0, "Время передачи SMS", 241, "23:59", "12:34", {{241, 0x0C}, {242, 0x22}}},
        {4, 0, 4, 0, "Телефонный номер диспетчерской", 4, "%&'()*+,-./0123456789:;<=>?@ABCDEFGH", "+7916",
         {{4, 0x05}, {5, 0x2B}, {6, 0x37}, {7, 0x39}, {8, 0x31}, {9, 0x36}}},
        {13, 0, 13, 0, "Телефонный номер SMS-центра", 209, "456789:;<=>?@ABCDEF", "+7916",
         {{209, 0x05}, {210, 0x2B}, {211, 0x37}, {212, 0x39}, {213, 0x31}, {214, 0x36}}},
        {8, 7, 7, 0, "Server", 76,
         "opqrstuvwxyz{|}~ !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMN", "apn",
         {{76, 0x03}, {79, 0x61}, {80, 0x70}, {81, 0x6E}}},
        {10, 7, 7, 0, "Password", 78, "nopqrstuvwxyz{|}~ !\"#$%&'()*+,-", "pw", {{78, 0x02}, {79, 0x70}, {80, 0x77}}},
        {28, 26, 26, 0, "Телефонный номер, на который передаётся SMS", 308, "789:;<=>?@ABCDEF", "+7916",
         {{308, 0x2B}, {309, 0x37}, {310, 0x39}, {311, 0x31}, {312, 0x36}}},
        {3, 0, 3, 1, "Режим использования TCP-сервера для передачи данных (разрешено/запрещено)", 3, "Нет данных",
         "Разрешено", {{3, 0x01}}},
        {74, 73, 73, 1, "Тип подключения (Клиент/Сервер/Выкл.)", 816, "Выключено", "Клиент", {{816, 0x02}}},
        {88, 87, 73, 1, "Тип используемого MAC-адреса", 816, "Заводской", "Заводской", {{816, 0x10}}},
        {178, 177, 177, 1, "Режим работы Wi-Fi", 1311, "Нет данных", "SoftAP", {{1311, 0x02}}},
        {45, 44, 44, -1, "Текущее состояние соединения", 547, "Нет данных", "3", {{547, 0x03}}},
        {207, 204, 204, 0, "Номер канала", 1480, "7", "9", {{1480, 0x09}}},
        {208, 204, 204, 1, "Тип шифрования", 1480, "WPA_PSK", "WPA2_PSK", {{1480, 0x20}}},
        {255, 224, 255, 0, "Первичный DNS", 9, "55.56.57.58", "1.2.3.4",
         {{403, 0x01}, {404, 0x02}, {405, 0x03}, {406, 0x04}, {454, 0x01}, {455, 0x02}, {456, 0x03}, {457, 0x04},
          {505, 0x01}, {506, 0x02}, {507, 0x03}, {508, 0x04}}},
        {66, 65, 65, 0, "RSSI", 0, "17", "42", {}},
        {67, 65, 65, 0, "BER", 0, "3", "7", {}},
        {70, 68, 68, 0, "Идентификатор модема", 0, "id", "X1", {}},
        {38, 37, 32, 0, "Доменное имя сервера", 362, "mnopqrstuvwxyz{|}~ !\"#$%&'()*+,-", "host",
         {{362, 0x68}, {363, 0x6F}, {364, 0x73}, {365, 0x74}}},
        // First and last of each repeated block.
        {226, 225, 225, 1, "Режим использования TCP-клиента для передачи данных (разрешено/запрещено)", 394,
         "Нет данных", "Разрешено", {{394, 0x01}}},
        {254, 245, 245, 0, "Период перезапуска TCP-клиента", 513, "18246", "4660", {{513, 0x34}, {514, 0x12}}},
        {273, 272, 272, 1, "Режим использования TCP-клиента для передачи данных (разрешено/запрещено)", 936,
         "Разрешено", "Разрешено", {{936, 0x01}}},
        {286, 282, 282, 0, "Период перезапуска TCP-клиента", 1029, "28783", "4660", {{1029, 0x34}, {1030, 0x12}}},
        {48, 47, 47, 0, "Номер 1", 640, "fghijklmnopqrstu", "+7916",
         {{640, 0x2B}, {641, 0x37}, {642, 0x39}, {643, 0x31}, {644, 0x36}}},
        {55, 47, 47, 0, "Номер 8", 759, "~ !\"#$%&'()*+,-.", "+7916",
         {{759, 0x2B}, {760, 0x37}, {761, 0x39}, {762, 0x31}, {763, 0x36}}},
        {57, 56, 56, 0, "IP адрес 1", 776, "48.49.50.51", "10.20.30.40",
         {{776, 0x0A}, {777, 0x14}, {778, 0x1E}, {779, 0x28}}},
        {64, 56, 56, 0, "IP адрес 8", 804, "76.77.78.79", "10.20.30.40",
         {{804, 0x0A}, {805, 0x14}, {806, 0x1E}, {807, 0x28}}},
        {99, 98, 97, 0, "Плата дискретных входов в слоте 1", 619, "0x51", "0x5a", {{619, 0x5A}}},
        {104, 98, 97, 0, "Плата дискретных входов в слоте 6", 624, "0x56", "0x5a", {{624, 0x5A}}},
        {106, 105, 97, 0, "Плата дискретных входов в слоте 1", 625, "0x57", "0x5a", {{625, 0x5A}}},
        {111, 105, 97, 0, "Плата дискретных входов в слоте 6", 630, "0x5c", "0x5a", {{630, 0x5A}}},
        {118, 117, 113, 1, "Тип события", 1111, "Нет данных", "Любой фронт", {{1111, 0x03}}},
        {122, 117, 113, 0, "Текст SMS", 1115, "fghijklmnopqrst", "alarm",
         {{1115, 0x61}, {1116, 0x6C}, {1117, 0x61}, {1118, 0x72}, {1119, 0x6D}}},
        {176, 171, 113, 0, "Текст SMS", 1295, "\\]^_`abcdefghij", "alarm",
         {{1295, 0x61}, {1296, 0x6C}, {1297, 0x61}, {1298, 0x72}, {1299, 0x6D}}},
    };
    return rows;
}

// Byte i holds a printable character, so every text shows where it starts.
SettingsImage PrintableImage() {
    SettingsImage img;
    // The values run from 0x20 to 0x7E and then start over, so no zero byte ends a text early.
    // Offset 640 gives 640 % 95 = 70, or 0x66, which is why the text of ParamId 48 begins with
    // "f".
    for (std::size_t i = 0; i < img.m_Data.size(); ++i) img.m_Data[i] = static_cast<uint8_t>(0x20 + i % 95);
    // The loop does not reach these members, so the rows that show them need values of their own.
    img.m_SignalStrength = 17;
    img.m_BitErrorRate = 3;
    img.m_ModemIdText = "id";
    return img;
}

TEST(SettingRows, PinnedRowsKeepPlaceEditorFieldAndTexts) {
    for (const Golden& g : GoldenRows()) {
        SCOPED_TRACE(g.m_Id);
        const SettingRow* r = FindSettingRow(g.m_Id);
        // Stops the test here on a missing row, since the checks below dereference the pointer.
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_Parent, g.m_Parent);
        EXPECT_EQ(r->m_Group, g.m_Group);
        EXPECT_EQ(r->m_Editor ? static_cast<int>(*r->m_Editor) : -1, g.m_Editor);
        EXPECT_EQ(r->m_Format.m_Off, g.m_Off);

        // A new image for each row, because reading can limit lengths in place and so alter what a
        // later row would show.
        SettingsImage shown = PrintableImage();
        EXPECT_EQ(Cp1251ToUtf8(ConvertValue(shown, ConvertDir::FromImage, g.m_Id)), g.m_Shown);

        SettingsImage written;
        ConvertValue(written, ConvertDir::ToImage, g.m_Id, Utf8ToCp1251(g.m_Written));
        // Gathers all non-zero bytes, not just the expected ones, so a write outside the field
        // shows up. They come in ascending offset, and m_Bytes has to be listed the same way.
        std::vector<std::pair<std::size_t, uint8_t>> changed;
        for (std::size_t i = 0; i < written.m_Data.size(); ++i)
            if (written.m_Data[i] != 0) changed.emplace_back(i, written.m_Data[i]);
        EXPECT_EQ(changed, g.m_Bytes);
    }
}

// The names as the tree shows them, the repetition's number filled in.
TEST(SettingRows, PinnedRowsStandInTheTreeUnderTheirNames) {
    SettingsTree tree;
    // Fills the tree from the settings rows; the lookups below need it done first.
    tree.RebuildTree();
    std::set<int> repeatedHeadings;
    for (const Golden& g : GoldenRows()) {
        SCOPED_TRACE(g.m_Id);
        // The lookup takes two steps, from ParamId to a row position and from there to the node.
        const TreeNode* n = tree.NodeAtRow(tree.FindRowByParamId(g.m_Id));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(Cp1251ToUtf8(n->m_Item.m_Name), g.m_Name);
        EXPECT_EQ(n->m_Item.m_GroupId, g.m_Group);
        ASSERT_NE(n->m_Parent, nullptr);
        // Ties the tree to the table: the node must hang under the same parent that m_Parent
        // names.
        EXPECT_EQ(n->m_Parent->m_Item.m_ParamId, g.m_Parent);  // the root's ParamId is 0
    }
    struct Heading {
        int m_Id;
        const char* m_Name;
    };
    // Headings of repeated blocks, whose names carry the block's number or input name. The input
    // blocks start six ids apart, 117, 123, 129, so the eighth external input is 129 + 7 * 6 =
    // 171.
    const Heading headings[] = {
        {225, "Подключение №1"},
        {245, "Подключение №3"},
        {272, "Настройки для типа подключения \"клиент\". Соединение 1."},
        {282, "Настройки для типа подключения \"клиент\". Соединение 3."},
        {117, "Настройки для входа Дверь1"},
        {123, "Настройки для входа Дверь2"},
        {129, "Настройки для внешнего входа 1"},
        {171, "Настройки для внешнего входа 8"},
    };
    for (const Heading& h : headings) {
        const TreeNode* n = tree.NodeAtRow(tree.FindRowByParamId(h.m_Id));
        ASSERT_NE(n, nullptr) << h.m_Id;
        EXPECT_EQ(Cp1251ToUtf8(n->m_Item.m_Name), h.m_Name);
        // A heading holds no value of its own, so it must offer no editor.
        EXPECT_TRUE(n->m_Item.m_EditorKinds.empty()) << h.m_Id;
    }
}

}  // namespace
}  // namespace zentavo
