// Command profiles: built-in lists, profile files and the trees they make.
#include <gtest/gtest.h>

#include <algorithm>

#include "params/cp1251.h"
#include "params/settings_tree.h"
#include "storage/profile.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace zentavo {
namespace {

using test::ReadBytes;
using test::RecordingHost;
using test::TempFolder;
using test::WriteBytes;

// Checks how a Profile turns a type number or a profile file into a list of ids, and how that list
// gates the settings tree. BuildProfile fills m_List from a built-in list or, for kFileProfile,
// from the named file, and TopIds shows which top-level nodes the resulting gate lets through.
// SaveProfileFile and ProfileText go the other way, writing keys with 1 or 0. Type and file name
// must be set before BuildProfile is called. Expected texts are written in UTF-8 and converted to
// CP1251, the encoding of names and files.
std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

// Builds a tree through the profile's gate and returns the parameter ids directly under the root,
// in tree order. The gate has to be set before RebuildTree, and a tree without a root gives an
// empty list.
std::vector<int> TopIds(const Profile& p) {
    SettingsTree tree;
    tree.SetGate(p.Gate());
    tree.RebuildTree();
    std::vector<int> v;
    if (!tree.Root()) return v;
    for (const auto& n : tree.Root()->m_Children) v.push_back(n->m_Item.m_ParamId);
    return v;
}

TEST(Profile, BuiltInListsAndTheirTrees) {
    // The index is the profile type, so a new built-in profile needs its size added here.
    const std::size_t sizes[] = {38, 25, 25, 25, 8, 11, 12};
    for (int t = 0; t < kBuiltInProfiles; ++t) EXPECT_EQ(BuiltInProfileList(t).size(), sizes[t]);
    EXPECT_TRUE(BuiltInProfileList(7).empty());
    EXPECT_EQ(BuiltInProfileName(6), W("Плата Wi-Fi"));

    Profile p;
    p.m_ProfileType = 5;
    p.BuildProfile();
    // The order is the tree's and not numeric, as 224 before 44 shows in the next list. Type 5 has
    // 11 ids and 11 top nodes, so none of its entries is lost.
    EXPECT_EQ(TopIds(p), (std::vector<int>{1, 6, 44, 56, 68, 71, 72, 258, 272, 277, 282}));
    p.m_ProfileType = 2;
    p.BuildProfile();
    EXPECT_EQ(TopIds(p), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 19, 22,
                                            26, 224, 44, 47, 56, 65, 68, 71, 72, 113}));
    // Profile 0 shows the whole tree; 92 and 93 gate nothing.
    p.m_ProfileType = 0;
    p.BuildProfile();
    // The list has 38 ids; without 92 and 93 that leaves 36 nodes.
    EXPECT_EQ(TopIds(p).size(), 36u);
}

TEST(Profile, UnknownTypeFallsBackToTheFullList) {
    Profile p;
    p.m_ProfileType = 12;
    p.BuildProfile();
    // The type itself is corrected to 0, not just the list, so the profile afterwards reports what
    // it really uses.
    EXPECT_EQ(p.m_ProfileType, 0);
    EXPECT_EQ(p.m_List, BuiltInProfileList(0));
}

TEST(ProfileFile, LayoutBeginsWithHeaderSectionAndFirstRow) {
    const std::string text = ProfileText({1, 73});
    const std::string head = W(
        "; Настройка профиля команд программы настройки GSM модема\r\n[Profile]\r\n\r\n"
        "; Период перезапуска модема\r\nModemRestartPeriodMinutes=1\r\n\r\n"
        "; Таймаут на отсутствие передачи данных по GSM-соединению (в минутах, 0 - не используется)\r\n"
        "GSMInactivityTimeoutMinutes=0\r\n\r\n");
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("\r\nEthernet=1\r\n"), std::string::npos);
    EXPECT_NE(text.find(W("; Параметры настройки режима \"Station mode\" Wi-Fi модема\r\n")),
              std::string::npos);
    // Disabled commands are written too, as 0, so the count is that of all the keys and does not
    // depend on the two ids passed in.
    EXPECT_EQ(std::count(text.begin(), text.end(), '='), 32);
}

TEST(ProfileFile, RoundTripLosesOnlyTheBlocksTheTableCannotHold) {
    TempFolder dir;
    for (int t = 0; t < kBuiltInProfiles; ++t) {
        Profile out;
        out.m_ProfileType = t;
        out.BuildProfile();
        const std::string path = dir.File("p" + std::to_string(t) + ".prof");
        ASSERT_TRUE(out.SaveProfileFile(path));

        Profile in;
        in.m_ProfileType = kFileProfile;
        in.m_ProfileFileName = path;
        in.BuildProfile();
        std::vector<int32_t> expected;
        // The expected list follows the table's order, because reading a file yields ids in that
        // order and not in that of the original list. Ids without a row have no key and so vanish.
        for (const auto& row : ProfileItemTable)
            if (out.ProfileAllows(row.m_GroupId)) expected.push_back(row.m_GroupId);
        EXPECT_EQ(in.m_List, expected) << t;
        for (int lost : {258, 272, 277, 282, 92, 93}) EXPECT_FALSE(in.ProfileAllows(lost)) << t;
    }
}

TEST(ProfileFile, OnlyANumberEqualToOneEnables) {
    // The value is read as a leading number, so "1x" and "01" count as 1, while "11" does not.
    // 4294967297 is 2^32 + 1 and would become 1 if it were cut to 32 bits. The lower-case section
    // and key show that case is ignored.
    const std::pair<const char*, bool> values[] = {
        {"1", true},   {" 1", true},  {"1 ", true}, {"01", true},  {"\"1\"", true},
        {"1x", true},  {"+1", true},  {"2", false}, {"-1", false}, {"x", false},
        {"", false},   {"0", false},  {"11", false}, {"4294967297", false}};
    for (auto [value, on] : values) {
        const auto list =
            ParseProfileText(std::string("[profile]\r\nmodemrestartperiodminutes=") + value + "\r\n");
        EXPECT_EQ(list == std::vector<int32_t>{1}, on) << "'" << value << "'";
        EXPECT_LE(list.size(), 1u);
    }
}

TEST(ProfileFile, NoSectionOrEmptyFileEnablesNothing) {
    TempFolder dir;
    WriteBytes(dir.File("empty.prof"), "");
    WriteBytes(dir.File("other.prof"), "[Other]\nModemRestartPeriodMinutes=1\n");
    for (const char* name : {"empty.prof", "other.prof"}) {
        Profile p;
        p.m_ProfileType = kFileProfile;
        p.m_ProfileFileName = dir.File(name);
        // A list filled beforehand proves that a readable file without the section clears it,
        // unlike an unreadable one, which leaves the old list alone.
        p.m_List = {1, 2};
        p.BuildProfile();
        EXPECT_TRUE(p.m_List.empty()) << name;
        EXPECT_TRUE(TopIds(p).empty());
    }
}

TEST(ProfileFile, UnreadableFileKeepsTheListAndSaysWhy) {
    TempFolder dir;
    Profile p;
    p.m_ProfileType = kFileProfile;
    p.m_ProfileFileName = dir.File("gone.prof");
    p.m_List = {4, 5};
    RecordingHost host;
    p.BuildProfile(&host);
    EXPECT_EQ(p.m_List, (std::vector<int32_t>{4, 5}));
    ASSERT_EQ(host.MessagesUtf8().size(), 1u);
    // The message joins the path with the system's reason for the failure.
    EXPECT_EQ(host.MessagesUtf8()[0].text,
              "Ошибка открытия файла " + dir.File("gone.prof") + " - No such file or directory");
    EXPECT_EQ(host.MessagesUtf8()[0].icon, MsgIcon::Error);

    EXPECT_FALSE(p.SaveProfileFile(dir.File("no/such/dir.prof"), &host));
    EXPECT_EQ(host.MessagesUtf8().size(), 2u);
    // The failed save adds a second message, and nothing can be read back from the path.
    EXPECT_EQ(ReadBytes(dir.File("no/such/dir.prof")), "");
}

}  // namespace
}  // namespace zentavo
