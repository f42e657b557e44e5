/*
 * Fills a two-level parameter tree with modem control commands and maps a selected row back to its
 * board code. One constant table feeds both, so the order of its entries fixes the row numbers as
 * well as the display order.
 */
#include "params/commands_tree.h"

#include <array>

#include "base/translate.h"
#include "params/cp1251.h"

namespace zentavo {
namespace {

struct CommandRow {
    const char* m_Name;     // UTF-8 here
    const char* m_Comment;  // UTF-8 here
    int m_Code;             // board command code
};

constexpr const char* kAfterClose = ZENTAVO_TR_NOOP("commands", "После закрытия активного соединения");
// Inserting or moving an entry shifts the rows after it, for the display and the code lookup
// alike.
constexpr std::array<CommandRow, 4> kCommands = {{
    {ZENTAVO_TR_NOOP("commands", "Перезапуск модема"), kAfterClose, 0},
    {ZENTAVO_TR_NOOP("commands", "Перезапуск TCP-сервера"), kAfterClose, 26},
    {ZENTAVO_TR_NOOP("commands", "Перезапуск TCP-клиента"), kAfterClose, 40},
    {ZENTAVO_TR_NOOP("commands", "Завершение сеанса связи с сервером"),
     ZENTAVO_TR_NOOP("commands",
                     "Без этой команды после разрыва соединения модем будет делать попытки соединиться с сервером"),
     85},
}};

}  // namespace

CommandsTree::CommandsTree() = default;

int CommandsTree::CommandCodeOfRow(int row) {
    // Row 0 is the root, so row 3 reads entry 2 and gives 40. Failure has to be -1 because 0 is a
    // real command code.
    if (row < 1 || row > static_cast<int>(kCommands.size())) return -1;
    return kCommands[static_cast<std::size_t>(row - 1)].m_Code;
}

void CommandsTree::Build() {
    m_Columns = {Utf8ToCp1251(ZENTAVO_TR_NOOP("commands", "Названия параметров")),
                 Utf8ToCp1251(ZENTAVO_TR_NOOP("commands", "Комментарии"))};
    ParamItem rootItem;
    rootItem.m_Name = Utf8ToCp1251(ZENTAVO_TR_NOOP("commands", "Команды GSM модема"));
    rootItem.m_Icon = 4;
    rootItem.m_SubTexts = {std::string()};
    TreeNode* root = InsertRoot(std::move(rootItem));
    // Without a root there is nothing to attach the commands to, so only the column titles remain
    // set.
    if (!root) return;
    for (const auto& c : kCommands) {
        ParamItem item;
        item.m_Name = Utf8ToCp1251(c.m_Name);
        item.m_SubTexts = {Utf8ToCp1251(c.m_Comment)};
        InsertChild(root, std::move(item));
    }
}

}  // namespace zentavo
