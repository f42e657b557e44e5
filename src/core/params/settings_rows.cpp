/*
 * Builds, at compile time, the table that ties board settings to their ids, parent rows, editors,
 * texts and places in the settings image. Arrays of rows describe each block once; Instance and
 * Repeat copy the repeated ones with moved ids and offsets, Join strings them together and Gated
 * fills in gates and groups. Static checks then stop the build on a repeated id, a child ahead of
 * its parent or a field outside the image. At run time SettingRows hands out the table and
 * FindSettingRow goes through kIndex from id to row. In the comments below, row N is the row whose
 * m_Id is N.
 */
#include "params/settings_rows.h"

#include <algorithm>
#include <array>

#include "base/translate.h"
#include "params/image_layout.h"
#include "params/settings_image.h"

namespace zentavo {
namespace {

using namespace layout;

// ---- formats -----------------------------------------------------------

constexpr Format Field(Fmt kind, std::size_t off) { return {.m_Kind = kind, .m_Off = static_cast<uint16_t>(off)}; }
constexpr Format U16(std::size_t off) { return Field(Fmt::U16, off); }
constexpr Format U8(std::size_t off) { return Field(Fmt::U8, off); }
constexpr Format Hex(std::size_t off) { return Field(Fmt::Hex, off); }
constexpr Format Ip(std::size_t off) { return Field(Fmt::Ip, off); }
constexpr Format Mac(std::size_t off) { return Field(Fmt::Mac, off); }
// The field holds the code of the chosen list entry, so a row with this format must also name its
// m_List; FieldsInImage fails the build when that is left at None.
constexpr Format Code(std::size_t off) { return Field(Fmt::ListCode, off); }
// Selects width bits from bit shift up, so that several rows can share one byte. In
// kEthernetFlags, row 74 has shift 0 and width 2 (bits 0 and 1) and row 82 has shift 2 and width 1
// (bit 2). Ranges on one byte must not overlap; the static checks below do not compare rows with
// each other for that.
constexpr Format Bits(std::size_t off, int shift, int width) {
    Format f = Field(Fmt::ListBits, off);
    f.m_Shift = static_cast<uint8_t>(shift);
    f.m_Width = static_cast<uint8_t>(width);
    return f;
}
// A length byte at `lenAt`, then at most `max` characters.
constexpr Format Counted(std::size_t lenAt, std::size_t max) {
    // The offset is that of the length byte, not of the first character. m_Size counts both: a
    // maximum of 15 characters gives a size of 16. A maximum of 255 would make the size wrap to 0,
    // and the m_Max >= m_Size test in FieldsInImage would then stop the build.
    Format f = Field(Fmt::Counted, lenAt);
    f.m_Size = static_cast<uint8_t>(max + 1);
    f.m_Max = static_cast<uint8_t>(max);
    return f;
}
// m_Shift carries no bit position here: it holds the number of the text, 0 for the access point, 1
// for the user name and 2 for the password, as rows 8 to 10 pass it. m_Size stays at its default,
// and the size tests in FieldsInImage look only at Fixed and Counted.
constexpr Format Apn(std::size_t lenAt, std::size_t max, int which) {
    Format f = Field(Fmt::Apn, lenAt);
    f.m_Max = static_cast<uint8_t>(max);
    f.m_Shift = static_cast<uint8_t>(which);
    return f;
}
// Size is the number of bytes in the image and max the number of characters a text may have. With
// max equal to size, as for the domain names in rows 38 and 231, a full text leaves no room for a
// terminator; with max one less, one byte stays free for it. Both are narrowed to a byte, so
// neither may exceed 255.
constexpr Format Fixed(std::size_t off, std::size_t size, std::size_t max, uint8_t flags = 0) {
    Format f = Field(Fmt::Fixed, off);
    f.m_Size = static_cast<uint8_t>(size);
    f.m_Max = static_cast<uint8_t>(max);
    f.m_Flags = flags;
    return f;
}
// A NUL-ended text of `size` bytes that reading cuts at its last byte.
constexpr Format Text(std::size_t off, std::size_t size) {
    // A 16-byte field allows 15 characters this way. Other Fixed rows choose their flags
    // separately: row 28 has kZeroFill alone, and rows 192 and 193 have neither flag.
    return Fixed(off, size, size - 1, kZeroFill | kTermOnRead);
}

constexpr auto kEdit = EditorKind::EditBox;
constexpr auto kList = EditorKind::DropDown;

// Texts several rows share (UTF-8 here).
constexpr const char* kServerIpName = ZENTAVO_TR_NOOP("settings", "IP адрес сервера (диспетчерская) с которым будет соединяться клиент");
// Rows 42, 77, 182, 233 and 275 share this text, so a new wording reaches the single TCP client,
// the indexed connections, both kinds of Ethernet client and the Wi-Fi client at once.
constexpr const char* kServerPortName = ZENTAVO_TR_NOOP("settings", "TCP-порт сервера (диспетчерская), с которым будет соединяться клиент");
constexpr const char* kClientRestartName = ZENTAVO_TR_NOOP("settings", "Период перезапуска TCP-клиента");
constexpr const char* kClientRestartNote = ZENTAVO_TR_NOOP("settings", "Измеряется в минутах, если период равен нулю, то перезапуск осуществляться не будет");
constexpr const char* kClientUseName = ZENTAVO_TR_NOOP("settings", "Режим использования TCP-клиента для передачи данных (разрешено/запрещено)");
constexpr const char* kClientUseNote = ZENTAVO_TR_NOOP("settings", "Перед включением ТСР-клиента нужно выключить ТСР-сервер");
constexpr const char* kConnTypeName = ZENTAVO_TR_NOOP("settings", "Тип подключения (IP/Domain Name)");
constexpr const char* kConnTypeNote = ZENTAVO_TR_NOOP("settings", "Можно подключаться к ТСР-серверу либо по его IP, либо по его доменному имени");
constexpr const char* kIpSettingsName = ZENTAVO_TR_NOOP("settings", "Настройки для типа подключения IP");
constexpr const char* kDnsSettingsName = ZENTAVO_TR_NOOP("settings", "Настройки для подключения через DNS");
constexpr const char* kDomainName = ZENTAVO_TR_NOOP("settings", "Доменное имя сервера");
constexpr const char* kDomainNote = ZENTAVO_TR_NOOP("settings", "Доменное имя сервера, к которому будет осуществляться подключение");
constexpr const char* kDnsSourceName = ZENTAVO_TR_NOOP("settings", "Настройка IP DNS");
constexpr const char* kDnsSourceNote = ZENTAVO_TR_NOOP("settings", "Автоматический выбор / Ручной ввод");
constexpr const char* kServerModeName = ZENTAVO_TR_NOOP("settings", "Настройки для типа подключения \"сервер\"");
constexpr const char* kServerModeNote = ZENTAVO_TR_NOOP("settings", "Устройство может подключаться как клиент к ТСР-серверу диспетчерской по IP, либо ожидать подключения в режиме сервера");
constexpr const char* kServerPortShortName = ZENTAVO_TR_NOOP("settings", "TCP-порт сервера");
constexpr const char* kReadOnly = ZENTAVO_TR_NOOP("settings", "Только чтение");
constexpr const char* kIpAssignName = ZENTAVO_TR_NOOP("settings", "Получение IP адреса (Статический/Динамический)");
constexpr const char* kIpAssignNote = ZENTAVO_TR_NOOP("settings", "Клиент может подключаться к ТСР-серверу диспетчерской по IP, либо ожидать подключения в режиме сервера");
constexpr const char* kStaticIpName = ZENTAVO_TR_NOOP("settings", "Настройки статического IP");
constexpr const char* kMaskName = ZENTAVO_TR_NOOP("settings", "Маска подсети");
constexpr const char* kGatewayName = ZENTAVO_TR_NOOP("settings", "Основной шлюз");
constexpr const char* kMacSettingsName = ZENTAVO_TR_NOOP("settings", "Настройка MAC-адреса");
constexpr const char* kMacKindName = ZENTAVO_TR_NOOP("settings", "Тип используемого MAC-адреса");
// Serves as both the name and the comment of rows 202 and 222; kUserMacName does the same for rows
// 203 and 223.
constexpr const char* kFactoryMacName = ZENTAVO_TR_NOOP("settings", "Заводской MAC адрес");
constexpr const char* kUserMacName = ZENTAVO_TR_NOOP("settings", "Пользовательский MAC адрес");

// ---- generation ----------------------------------------------------------

template <std::size_t N>
using Rows = std::array<SettingRow, N>;

// The length of the result is the sum of the parts' lengths, worked out by the compiler from the
// arguments. The comma fold runs from left to right: joining blocks of 3 and 2 rows copies to
// places 0 and 3 and leaves at equal to 5. Argument order is therefore row order, which Gated and
// ParentsComeFirst depend on.
template <std::size_t... N>
constexpr Rows<(N + ...)> Join(const Rows<N>&... parts) {
    Rows<(N + ...)> out{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return out;
}

// Tells a reference inside a block from one that points out of it. A parent or group of 0, meaning
// none, never matches, since ids start from 1.
template <std::size_t N>
constexpr bool HoldsId(const Rows<N>& rows, int id) {
    return std::any_of(rows.begin(), rows.end(), [id](const SettingRow& r) { return r.m_Id == id; });
}

// Instance t (from 0) of a repeated block: the ids, and the parents and
// groups that are rows of the block, move by t * idStride; the image fields
// by t * imageStride.
template <std::size_t N>
constexpr Rows<N> Instance(const Rows<N>& rows, std::size_t t, int idStride, std::size_t imageStride) {
    // The copy is changed while HoldsId goes on asking the original rows. That matters because the
    // ids in out move as the loop runs: for the second TCP connection row 225 becomes 235 first,
    // and a search of out for row 226's parent 225 would then find nothing and leave it pointing
    // to the first connection.
    Rows<N> out = rows;
    const int dId = static_cast<int>(t) * idStride;
    for (SettingRow& r : out) {
        // In the second TCP connection row 226 becomes 236 and its parent 225 becomes 235. Row 225
        // has parent 224, which is no row of the block, so its copy stays under the common heading
        // 224.
        if (HoldsId(rows, r.m_Parent)) r.m_Parent = static_cast<int16_t>(r.m_Parent + dId);
        // A group of 0 stays 0 and is filled in later by Gated. m_Gate is not moved at all, so a
        // block handed to Instance should leave its gate unset; Gated sets the gates after the
        // copying.
        if (HoldsId(rows, r.m_Group)) r.m_Group = static_cast<int16_t>(r.m_Group + dId);
        r.m_Id = static_cast<int16_t>(r.m_Id + dId);
        // Headings have no field in the image, so their offset is left alone. For a converted row,
        // copy t has its field t strides further on: the third white-list address lies 2 * kIpSize
        // bytes after the first.
        if (r.m_Format.m_Kind != Fmt::None)
            r.m_Format.m_Off = static_cast<uint16_t>(r.m_Format.m_Off + t * imageStride);
        // Counted from 1, to go with the %1 in names such as that of row 48. Each call overwrites
        // the number, so of two nested copies the outer one decides; ExternalInputEvent relies on
        // that.
        r.m_Number = static_cast<uint8_t>(t + 1);
    }
    return out;
}

// The id stride must be at least the span of ids in the block, or copies collide. The TCP
// connection block covers 225 to 234 with a stride of 10, so its copies start at 225, 235 and 245
// and the third ends at 254; a fourth would run into row 255, and IdsUniqueAndInRange would stop
// the build.
template <std::size_t Count, std::size_t N>
constexpr Rows<Count * N> Repeat(const Rows<N>& rows, int idStride, std::size_t imageStride) {
    Rows<Count * N> out{};
    for (std::size_t t = 0; t < Count; ++t) {
        // Copy 0 goes through Instance too, although its ids and offsets stay as written: this is
        // where it gets its m_Number of 1.
        const Rows<N> one = Instance(rows, t, idStride, imageStride);
        std::copy(one.begin(), one.end(), out.begin() + static_cast<std::ptrdiff_t>(t * N));
    }
    return out;
}

// Each top row starts a block; its gate (its own id unless it names one)
// goes to every row of the block, and rows without a group of their own
// carry it.
template <std::size_t N>
constexpr Rows<N> Gated(Rows<N> rows) {
    // The gate carries over from row to row until the next top row. Position decides, not the
    // parent chain: a child put after another top row would take that row's gate, so each block's
    // rows must stand together. The table's first row must be a top row, which ParentsComeFirst
    // ensures, or the initial 0 would be used.
    int16_t gate = 0;
    for (SettingRow& r : rows) {
        // Row 7 names no gate, so rows 7 to 10 all get gate 7. Row 91 names 94, the id of a row
        // inside its own block, and rows 91 to 96 all get gate 94.
        if (r.m_Parent == 0) gate = r.m_Gate ? r.m_Gate : r.m_Id;
        // Written without a test: a gate given on a row below the top one is replaced.
        r.m_Gate = gate;
        // Row 94 has no group and gets 94 from its gate, while rows 91 to 93 keep 91, 92 and 93.
        // In the same way the TCP connection rows keep group 225, 235 and so on under the common
        // gate 224.
        if (r.m_Group == 0) r.m_Group = gate;
    }
    return rows;
}

// ---- the rows ------------------------------------------------------------

constexpr auto kGeneral = std::to_array<SettingRow>({
    {.m_Id = 1, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Период перезапуска модема"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Измеряется в минутах, если период равен нулю, то перезапуска не будет"),
     .m_Format = U16(kModemRestart)},
    {.m_Id = 2, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Таймаут на отсутствие передачи данных по GSM-соединению"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Измеряется в минутах, если таймаут равен нулю, то контроль отсутствия передачи данных отсутствует"),
     .m_Format = U8(kGsmInactivity)},
    {.m_Id = 3, .m_Editor = kList, .m_List = ListId::Enable,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Режим использования TCP-сервера для передачи данных (разрешено/запрещено)"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Для включения ТСР-сервера надо отключить ТСР-клиент"),
     .m_Format = Code(kTcpMode)},
    {.m_Id = 4, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Телефонный номер диспетчерской"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Символы, которые можно использовать: '+','0'-'9'. Если номера нет, то SMS, содеражащая новый IP сервера, отсылаться не будет."),
     .m_Format = Counted(kOfficePhoneLen, kOfficePhoneMax)},
    {.m_Id = 5, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Период перезапуска TCP-сервера"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Измеряется в минутах, если период равен нулю, то перезапуска не будет"),
     .m_Format = U16(kTcpServerRestart)},
    {.m_Id = 6, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Таймаут на отсутствие передачи данных по TCP-соединению"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Измеряется в минутах, если таймаут равен нулю, то контроль отсутствия передачи данных отсутствует"),
     .m_Format = U8(kTcpInactivity)},
    {.m_Id = 7, .m_Name = ZENTAVO_TR_NOOP("settings", "APN-параметры:")},
    {.m_Id = 8, .m_Parent = 7, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Server"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Точка доступа"),
     .m_Format = Apn(kApnServerLen, kApnServerMax, 0)},
    {.m_Id = 9, .m_Parent = 7, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "User name"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Имя пользователя"),
     .m_Format = Apn(kApnUserLen, kApnUserMax, 1)},
    {.m_Id = 10, .m_Parent = 7, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Password"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Пароль"),
     .m_Format = Apn(kApnPasswordLen, kApnPasswordMax, 2)},
    {.m_Id = 11, .m_Name = ZENTAVO_TR_NOOP("settings", "Текущий IP адрес"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "IP адрес ТСР-сервера"), .m_Format = Ip(kCurrentIp)},
    {.m_Id = 12, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Номер серверного TCP-порта"),
     .m_Format = U16(kServerPort)},
    {.m_Id = 13, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Телефонный номер SMS-центра"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Символы, которые можно использовать: '+','0'-'9'"),
     .m_Format = Counted(kSmsCentreLen, kSmsCentreMax)},
    {.m_Id = 14, .m_Editor = kList, .m_List = ListId::Enable,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Режим передачи AT-команд в модем (разрешено/запрещено)"),
     .m_Format = Code(kAtMode)},
    {.m_Id = 15, .m_Editor = kList, .m_List = ListId::Enable,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Режим изменения таймаутов связи с модемом (разрешено/запрещено)"),
     .m_Format = Code(kTimeoutsMode)},
    {.m_Id = 16, .m_Name = ZENTAVO_TR_NOOP("settings", "Стандартные таймауты чтения данных")},
    {.m_Id = 17, .m_Parent = 16, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "First Char Timeout"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Время ожидания приёма первого символа. Измеряется в 5-мс интервалах."),
     .m_Format = U16(kStdTimeouts + kFirstCharTimeout)},
    {.m_Id = 18, .m_Parent = 16, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Read Interval Timeout"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Время ожидания приёма символа. Измеряется в 5-мс интервалах."),
     .m_Format = U16(kStdTimeouts + kInterCharTimeout)},
    {.m_Id = 19, .m_Name = ZENTAVO_TR_NOOP("settings", "Таймауты чтения данных по TCP-соединению")},
    {.m_Id = 20, .m_Parent = 19, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "First Char Timeout"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Время ожидания приёма первого символа. Измеряется в 5-мс интервалах."),
     .m_Format = U16(kTcpTimeouts + kFirstCharTimeout)},
    {.m_Id = 21, .m_Parent = 19, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Read Interval Timeout"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Время ожидания приёма символа. Измеряется в 5-мс интервалах."),
     .m_Format = U16(kTcpTimeouts + kInterCharTimeout)},
    {.m_Id = 22, .m_Name = ZENTAVO_TR_NOOP("settings", "Параметры периодического SMS")},
    {.m_Id = 23, .m_Parent = 22, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Период посылки SMS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Измеряется в днях. Минимальный период - 30 дней, 0 - SMS не отсылать"),
     .m_Format = U8(kPeriodicSmsDays)},
    {.m_Id = 24, .m_Parent = 22, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Время передачи SMS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Вводится в формате: ЧЧ:ММ. ЧЧ - часы 0-23, ММ - минуты 0-59"),
     .m_Format = Field(Fmt::Time, kPeriodicSmsHour)},
    {.m_Id = 25, .m_Parent = 22, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Телефонный номер, на который передаётся SMS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Символы, которые можно использовать: '+','0'-'9'"),
     .m_Format = Counted(kPeriodicSmsPhoneLen, kPeriodicSmsPhoneMax)},
    {.m_Id = 26,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Параметры SMS, которое передается при переключении питания на аккумулятор")},
    {.m_Id = 27, .m_Parent = 26, .m_Editor = kList, .m_List = ListId::Enable,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Режим отправки SMS (разрешено/запрещено)"),
     .m_Format = Code(kPowerSmsSending)},
    {.m_Id = 28, .m_Parent = 26, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Телефонный номер, на который передаётся SMS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Символы, которые можно использовать: '+','0'-'9'. Максимальный размер - 16 символов"),
     .m_Format = Fixed(kPowerSmsPhone, kPowerSmsPhoneSize, kPowerSmsPhoneSize - 1, kZeroFill)},
    {.m_Id = 29, .m_Parent = 26, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Задержка от момента возникновения события до посылки SMS, секунд"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Может принимать значение в пределах 0 - 65535 секунд"),
     .m_Format = U16(kPowerSmsDelay)},
    {.m_Id = 30, .m_Parent = 26, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Количество повторов посылки SMS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Повторные SMS отправляются, если нештатное состояние сохранилось. Может принимать значение в пределах 0 - 254"),
     .m_Format = U8(kPowerSmsRepeats)},
    {.m_Id = 31, .m_Parent = 26, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Временной интервал между повторами, минут"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Может принимать значение в пределах 0 - 255 минут"),
     .m_Format = U8(kPowerSmsInterval)},
    // The single TCP client: record 0, with its own DNS.
    {.m_Id = 32, .m_Name = ZENTAVO_TR_NOOP("settings", "Параметры для настройки TCP клиента")},
    {.m_Id = 33, .m_Parent = 32, .m_Editor = kList, .m_List = ListId::Enable,
     .m_Name = kClientUseName,
     .m_Comment = kClientUseNote, .m_Format = Code(kTcpRecord0 + kTcpUse)},
    {.m_Id = 34, .m_Parent = 32, .m_Editor = kList, .m_List = ListId::IpOrName,
     .m_Name = kConnTypeName,
     .m_Comment = kConnTypeNote,
     .m_Format = Code(kTcpRecord0 + kTcpConnType)},
    {.m_Id = 35, .m_Parent = 34, .m_Name = kIpSettingsName},
    {.m_Id = 36, .m_Parent = 35, .m_Editor = kEdit,
     .m_Name = kServerIpName,
     .m_Format = Ip(kTcpRecord0 + kTcpServerIp)},
    {.m_Id = 37, .m_Parent = 34, .m_Name = kDnsSettingsName},
    {.m_Id = 38, .m_Parent = 37, .m_Editor = kEdit, .m_Name = kDomainName,
     .m_Comment = kDomainNote,
     .m_Format = Fixed(kTcpRecord0 + kTcpName, kTcpNameSize, kTcpNameSize, kZeroFill)},
    {.m_Id = 39, .m_Parent = 37, .m_Editor = kList, .m_List = ListId::DnsSource, .m_Name = kDnsSourceName,
     .m_Comment = kDnsSourceNote, .m_Format = Code(kTcpRecord0 + kTcpDnsSource)},
    {.m_Id = 40, .m_Parent = 37, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Первичный DNS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "IP адрес первичного DNS"), .m_Format = Ip(kTcpRecord0 + kTcpDns1)},
    {.m_Id = 41, .m_Parent = 37, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Вторичный DNS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "IP адрес вторичного DNS"), .m_Format = Ip(kTcpRecord0 + kTcpDns2)},
    {.m_Id = 42, .m_Parent = 32, .m_Editor = kEdit,
     .m_Name = kServerPortName,
     .m_Format = U16(kTcpRecord0 + kTcpPort)},
    {.m_Id = 43, .m_Parent = 32, .m_Editor = kEdit, .m_Name = kClientRestartName,
     .m_Comment = kClientRestartNote,
     .m_Format = U16(kTcpRecord0 + kTcpRestart)},
    {.m_Id = 224, .m_Name = ZENTAVO_TR_NOOP("settings", "Параметры для настройки подключений TCP клиента"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Максимально возможное количество подключений ТСР клиента равно 3")},
});

// One connection addressed by index: the first; the others follow by
// kTcpConnIdStride ParamIds and one record each.
constexpr int kTcpConnIdStride = 10;
// Rows 225 to 234 set m_Group by hand: the block hangs under row 224, so Gated would otherwise
// give every connection the group 224. Instance moves the group with the ids, which leaves one
// group per connection and a single gate for all. The offsets start from TcpRecord(0), not from
// kTcpRecord0 as in rows 33 to 43. There are no DNS address rows here; rows 255 and 256 hold them
// for all the connections, while the DNS source in row 232 is set per connection.
constexpr auto kTcpConnection = std::to_array<SettingRow>({
    {.m_Id = 225, .m_Parent = 224, .m_Name = ZENTAVO_TR_NOOP("settings", "Подключение №%1"), .m_Group = 225},
    {.m_Id = 226, .m_Parent = 225, .m_Editor = kList, .m_List = ListId::Enable,
     .m_Name = kClientUseName,
     .m_Comment = kClientUseNote,
     .m_Format = Code(TcpRecord(0) + kTcpUse), .m_Group = 225},
    {.m_Id = 227, .m_Parent = 225, .m_Editor = kList, .m_List = ListId::IpOrName,
     .m_Name = kConnTypeName,
     .m_Comment = kConnTypeNote,
     .m_Format = Code(TcpRecord(0) + kTcpConnType), .m_Group = 225},
    {.m_Id = 228, .m_Parent = 227, .m_Name = kIpSettingsName, .m_Group = 225},
    {.m_Id = 229, .m_Parent = 228, .m_Editor = kEdit,
     .m_Name = kServerIpName,
     .m_Format = Ip(TcpRecord(0) + kTcpServerIp), .m_Group = 225},
    {.m_Id = 230, .m_Parent = 227, .m_Name = kDnsSettingsName, .m_Group = 225},
    {.m_Id = 231, .m_Parent = 230, .m_Editor = kEdit, .m_Name = kDomainName,
     .m_Comment = kDomainNote,
     .m_Format = Fixed(TcpRecord(0) + kTcpName, kTcpNameSize, kTcpNameSize, kZeroFill), .m_Group = 225},
    {.m_Id = 232, .m_Parent = 230, .m_Editor = kList, .m_List = ListId::DnsSource, .m_Name = kDnsSourceName,
     .m_Comment = kDnsSourceNote, .m_Format = Code(TcpRecord(0) + kTcpDnsSource),
     .m_Group = 225},
    {.m_Id = 233, .m_Parent = 225, .m_Editor = kEdit,
     .m_Name = kServerPortName,
     .m_Format = U16(TcpRecord(0) + kTcpPort), .m_Group = 225},
    {.m_Id = 234, .m_Parent = 225, .m_Editor = kEdit, .m_Name = kClientRestartName,
     .m_Comment = kClientRestartNote,
     .m_Format = U16(TcpRecord(0) + kTcpRestart), .m_Group = 225},
});

// The DNS of the connections, one pair written into every record.
constexpr auto kTcpCommonDns = std::to_array<SettingRow>({
    {.m_Id = 255, .m_Parent = 224, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Первичный DNS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "IP адрес первичного DNS. Общий для всех соединений."),
     .m_Format = Field(Fmt::Dns3, kTcpDns1),
     .m_Group = 255},
    {.m_Id = 256, .m_Parent = 224, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Вторичный DNS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "IP адрес вторичного DNS. Общий для всех соединений."),
     .m_Format = Field(Fmt::Dns3, kTcpDns2),
     .m_Group = 256},
    {.m_Id = 44, .m_Name = ZENTAVO_TR_NOOP("settings", "Текущее и прежнее состояние соединения")},
    {.m_Id = 45, .m_Parent = 44, .m_Name = ZENTAVO_TR_NOOP("settings", "Текущее состояние соединения"),
     .m_Format = Field(Fmt::ConnState, kConnState)},
    {.m_Id = 46, .m_Parent = 44, .m_Name = ZENTAVO_TR_NOOP("settings", "Прежнее состояние соединения"),
     .m_Format = Field(Fmt::ConnState, kConnStatePrevious)},
    {.m_Id = 47, .m_Name = ZENTAVO_TR_NOOP("settings", "Список разрешённых телефонов:"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Если список разрешённых номеров телефонов пуст, то разрешены все номера.")},
});

// A block of one row, repeated with an id stride of 1 and an image stride of one phone field. Its
// parent, row 47, is the last row of kTcpCommonDns and lies outside the block, so every copy hangs
// under it. Ids 48 to 55 are free for the copies, which leaves room for eight phones before row
// 56.
constexpr auto kWhitePhone = std::to_array<SettingRow>({
    {.m_Id = 48, .m_Parent = 47, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Номер %1"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Номер %1"),
     .m_Format = Text(kWhitePhones, kWhitePhoneSize)},
});

// Kept apart from kWhiteIp because Repeat copies whole blocks: a heading inside it would come out
// once per address. As a top row it also ends the gate of row 47 and starts its own.
constexpr auto kWhiteIpHead = std::to_array<SettingRow>({
    {.m_Id = 56, .m_Name = ZENTAVO_TR_NOOP("settings", "Список разрешённых IP адресов:"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Если все IP адреса равны 0.0.0.0, то все IP адреса разрешены")},
});

// Copies are kIpSize bytes apart and count their ids up from 57. Row 65 takes the next id after
// the eighth address, so a ninth would repeat it and stop the build.
constexpr auto kWhiteIp = std::to_array<SettingRow>({
    {.m_Id = 57, .m_Parent = 56, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "IP адрес %1"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "IP-адрес %1. Если IP адрес равен 0.0.0.0, то проверка не производится."),
     .m_Format = Ip(kWhiteIps)},
});

// Rows 66, 67 and 70 give offset 0 with a kind of their own because their values are not in the
// byte record: SettingsImage keeps them beside it in m_SignalStrength, m_BitErrorRate and
// m_ModemIdText. The Ethernet settings come twice, in rows 73 to 90 and 258 to 271, based on
// kEthernet and kEthernetNoClient; the second set has no rows for a client's address. In each set
// one flags byte serves three rows: the connection type in bits 0 and 1, the address assignment in
// bit 2, and the MAC kind, which has a format of its own.
constexpr auto kModemAndEthernet = std::to_array<SettingRow>({
    {.m_Id = 65, .m_Name = ZENTAVO_TR_NOOP("settings", "Параметры качества связи:")},
    {.m_Id = 66, .m_Parent = 65, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "RSSI"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Мощность принятого сигнала."),
     .m_Format = Field(Fmt::Signal, 0)},
    {.m_Id = 67, .m_Parent = 65, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "BER"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Коэффициент битовых  ошибок в канале."), .m_Format = Field(Fmt::Ber, 0)},
    {.m_Id = 68, .m_Name = ZENTAVO_TR_NOOP("settings", "Запрос идентификатора модема:")},
    {.m_Id = 69, .m_Parent = 68, .m_Editor = kList, .m_List = ListId::IdType,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Тип идентификатора"),
     .m_Format = Code(kIdType)},
    {.m_Id = 70, .m_Parent = 68, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Идентификатор модема"),
     .m_Format = Field(Fmt::IdText, 0)},
    {.m_Id = 71, .m_Editor = kList, .m_List = ListId::Protocol,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Выбор дополнительного протокола обмена"),
     .m_Format = Code(kProtocol)},
    {.m_Id = 72, .m_Editor = kList, .m_List = ListId::Baud,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Скорость обмена для прозрачного режима"),
     .m_Format = Code(kTransparentBaud)},
    {.m_Id = 73, .m_Name = ZENTAVO_TR_NOOP("settings", "Параметры для настройки Ethernet")},
    {.m_Id = 74, .m_Parent = 73, .m_Editor = kList, .m_List = ListId::EthConn,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Тип подключения (Клиент/Сервер/Выкл.)"),
     .m_Comment = kServerModeNote,
     .m_Format = Bits(kEthernet + kEthernetFlags, 0, 2)},
    {.m_Id = 75, .m_Parent = 74, .m_Name = ZENTAVO_TR_NOOP("settings", "Настройки для типа подключения \"клиент\"")},
    {.m_Id = 76, .m_Parent = 75, .m_Editor = kEdit,
     .m_Name = kServerIpName,
     .m_Format = Ip(kEthernet + kEthernetClientIp)},
    {.m_Id = 77, .m_Parent = 75, .m_Editor = kEdit,
     .m_Name = kServerPortName,
     .m_Format = U16(kEthernet + kEthernetClientPort)},
    {.m_Id = 78, .m_Parent = 75, .m_Editor = kEdit, .m_Name = kClientRestartName,
     .m_Comment = kClientRestartNote,
     .m_Format = U16(kEthernet + kEthernetClientRestart)},
    {.m_Id = 79, .m_Parent = 74, .m_Name = kServerModeName},
    {.m_Id = 80, .m_Parent = 79, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "IP адрес сервера"),
     .m_Comment = kReadOnly,
     .m_Format = Ip(kEthernet + kEthernetServerIp)},
    {.m_Id = 81, .m_Parent = 79, .m_Editor = kEdit, .m_Name = kServerPortShortName,
     .m_Format = U16(kEthernet + kEthernetServerPort)},
    {.m_Id = 82, .m_Parent = 73, .m_Editor = kList, .m_List = ListId::IpAssign,
     .m_Name = kIpAssignName,
     .m_Comment = kIpAssignNote,
     .m_Format = Bits(kEthernet + kEthernetFlags, 2, 1)},
    {.m_Id = 83, .m_Parent = 82, .m_Name = kStaticIpName},
    {.m_Id = 84, .m_Parent = 83, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "IP адрес"),
     .m_Format = Ip(kEthernet + kEthernetIp)},
    {.m_Id = 85, .m_Parent = 83, .m_Editor = kEdit, .m_Name = kMaskName,
     .m_Format = Ip(kEthernet + kEthernetMask)},
    {.m_Id = 86, .m_Parent = 83, .m_Editor = kEdit, .m_Name = kGatewayName,
     .m_Format = Ip(kEthernet + kEthernetGateway)},
    {.m_Id = 87, .m_Parent = 73, .m_Name = kMacSettingsName},
    {.m_Id = 88, .m_Parent = 87, .m_Editor = kList, .m_List = ListId::MacEth, .m_Name = kMacKindName,
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Универсальный или локально администрируемый"),
     .m_Format = Field(Fmt::MacEth, kEthernet + kEthernetFlags)},
    {.m_Id = 89, .m_Parent = 87, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Локальный MAC адрес"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "MAC адрес"),
     .m_Format = Mac(kEthernet + kEthernetLocalMac)},
    {.m_Id = 90, .m_Parent = 87, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Универсальный MAC адрес"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "MAC адрес"),
     .m_Format = Mac(kEthernet + kEthernetUniversalMac)},
    {.m_Id = 258, .m_Name = ZENTAVO_TR_NOOP("settings", "Параметры для настройки Ethernet без настроек клиента")},
    {.m_Id = 259, .m_Parent = 258, .m_Editor = kList, .m_List = ListId::EthConn,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Тип подключения (Клиент/Сервер/Выкл.)"),
     .m_Comment = kServerModeNote,
     .m_Format = Bits(kEthernetNoClient + kEthNcFlags, 0, 2)},
    {.m_Id = 260, .m_Parent = 259, .m_Name = kServerModeName},
    {.m_Id = 261, .m_Parent = 260, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "IP адрес сервера"),
     .m_Comment = kReadOnly,
     .m_Format = Ip(kEthernetNoClient + kEthNcServerIp)},
    {.m_Id = 262, .m_Parent = 260, .m_Editor = kEdit, .m_Name = kServerPortShortName,
     .m_Format = U16(kEthernetNoClient + kEthNcServerPort)},
    {.m_Id = 263, .m_Parent = 258, .m_Editor = kList, .m_List = ListId::IpAssign,
     .m_Name = kIpAssignName,
     .m_Comment = kIpAssignNote,
     .m_Format = Bits(kEthernetNoClient + kEthNcFlags, 2, 1)},
    {.m_Id = 264, .m_Parent = 263, .m_Name = kStaticIpName},
    {.m_Id = 265, .m_Parent = 264, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "IP адрес"),
     .m_Format = Ip(kEthernetNoClient + kEthNcIp)},
    {.m_Id = 266, .m_Parent = 264, .m_Editor = kEdit, .m_Name = kMaskName,
     .m_Format = Ip(kEthernetNoClient + kEthNcMask)},
    {.m_Id = 267, .m_Parent = 264, .m_Editor = kEdit, .m_Name = kGatewayName,
     .m_Format = Ip(kEthernetNoClient + kEthNcGateway)},
    {.m_Id = 268, .m_Parent = 258, .m_Name = kMacSettingsName},
    {.m_Id = 269, .m_Parent = 268, .m_Editor = kList, .m_List = ListId::MacEth,
     .m_Name = kMacKindName, .m_Comment = ZENTAVO_TR_NOOP("settings", "Универсальный или локально администрируемый"),
     .m_Format = Field(Fmt::MacEth, kEthernetNoClient + kEthNcFlags)},
    {.m_Id = 270, .m_Parent = 268, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Локальный MAC адрес"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "MAC адрес"),
     .m_Format = Mac(kEthernetNoClient + kEthNcLocalMac)},
    {.m_Id = 271, .m_Parent = 268, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Универсальный MAC адрес"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "MAC адрес"),
     .m_Format = Mac(kEthernetNoClient + kEthNcUniversalMac)},
});

// One Ethernet client connection, a block of its own (gated by its top
// row's id); the others follow by kEthClientIdStride ParamIds and a record each.
constexpr int kEthClientIdStride = 5;
// The top row has no parent, so every copy is a block of its own and Gated gives it its own gate:
// 272, 277, 282. Inside a copy all moves together; in the third, row 274 becomes 284, its parent
// 272 becomes 282 and its field lies 2 * kEthClientSize further on. The five rows fill the stride
// of 5 exactly, so a sixth needs a larger stride.
constexpr auto kEthClientBlock = std::to_array<SettingRow>({
    {.m_Id = 272, .m_Name = ZENTAVO_TR_NOOP("settings", "Настройки для типа подключения \"клиент\". Соединение %1.")},
    {.m_Id = 273, .m_Parent = 272, .m_Editor = kList, .m_List = ListId::Enable,
     .m_Name = kClientUseName,
     .m_Format = Bits(EthClient(0) + kEthClientUse, 0, 1)},
    {.m_Id = 274, .m_Parent = 272, .m_Editor = kEdit,
     .m_Name = kServerIpName,
     .m_Format = Ip(EthClient(0) + kEthClientIp)},
    {.m_Id = 275, .m_Parent = 272, .m_Editor = kEdit,
     .m_Name = kServerPortName,
     .m_Format = U16(EthClient(0) + kEthClientPort)},
    {.m_Id = 276, .m_Parent = 272, .m_Editor = kEdit, .m_Name = kClientRestartName,
     .m_Comment = kClientRestartNote,
     .m_Format = U16(EthClient(0) + kEthClientRestart)},
});

// Holds five top-level blocks, not only the Wi-Fi ones: rows 177, 191, 204, 91 and 97. One byte at
// kApChannel is shared by rows from different branches: the channel number in row 207 is a nibble,
// encryption takes bits 4 and 5, the hidden name bit 6 and the DHCP range switch of row 213 bit 7.
// No top row may be added after row 98, since the slot rows joined next hang under it and must
// take the gate of row 97.
constexpr auto kWifiBlocks = std::to_array<SettingRow>({
    {.m_Id = 177, .m_Name = ZENTAVO_TR_NOOP("settings", "Параметры для настройки Wi-Fi модема")},
    {.m_Id = 178, .m_Parent = 177, .m_Editor = kList, .m_List = ListId::WifiMode,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Режим работы Wi-Fi"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Station mode, SoftAP, SoftAP+Station mode"),
     .m_Format = Field(Fmt::WifiMode, kWifi + kWifiFlags)},
    {.m_Id = 179, .m_Parent = 177, .m_Editor = kList, .m_List = ListId::WifiConn,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Тип подключения (Клиент/Сервер/Клиент+Сервер/Выкл.)"),
     .m_Comment = kServerModeNote,
     .m_Format = Bits(kWifi + kWifiFlags, 2, 2)},
    {.m_Id = 180, .m_Parent = 179, .m_Name = ZENTAVO_TR_NOOP("settings", "Настройки для типа подключения \"клиент\"")},
    {.m_Id = 181, .m_Parent = 180, .m_Editor = kEdit,
     .m_Name = kServerIpName,
     .m_Format = Ip(kWifi + kWifiClientIp)},
    {.m_Id = 182, .m_Parent = 180, .m_Editor = kEdit,
     .m_Name = kServerPortName,
     .m_Format = U16(kWifi + kWifiClientPort)},
    {.m_Id = 183, .m_Parent = 180, .m_Editor = kEdit, .m_Name = kClientRestartName,
     .m_Comment = kClientRestartNote,
     .m_Format = U16(kWifi + kWifiClientRestart)},
    {.m_Id = 184, .m_Parent = 180, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Период отсутствия обмена данными"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Измеряется в минутах"), .m_Format = U8(kWifi + kWifiClientIdle)},
    {.m_Id = 185, .m_Parent = 179, .m_Name = kServerModeName},
    {.m_Id = 186, .m_Parent = 185, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "IP адрес сервера в режиме Standard mode"),
     .m_Comment = kReadOnly, .m_Format = Ip(kWifi + kWifiServerIp)},
    {.m_Id = 187, .m_Parent = 185, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "IP адрес сервера в режиме Soft AP"),
     .m_Comment = kReadOnly, .m_Format = Ip(kWifi + kWifiServerApIp)},
    {.m_Id = 188, .m_Parent = 185, .m_Editor = kEdit, .m_Name = kServerPortShortName,
     .m_Format = U16(kWifi + kWifiServerPort)},
    {.m_Id = 189, .m_Parent = 185, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Период перезапуска TCP-сервера"),
     .m_Format = U16(kWifi + kWifiServerRestart)},
    {.m_Id = 190, .m_Parent = 185, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Период отсутствия обмена данными TCP-сервера"),
     .m_Format = U8(kWifi + kWifiServerIdle)},
    {.m_Id = 191, .m_Name = ZENTAVO_TR_NOOP("settings", "Настройка параметров режима \"Station mode\" Wi-Fi модема")},
    {.m_Id = 192, .m_Parent = 191, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Название (AP’s SSID)"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Строка ASCII до 32 байт"),
     .m_Format = Fixed(kWifiStation + kStaSsid, kWifiSsidSize, kWifiSsidSize - 1)},
    {.m_Id = 193, .m_Parent = 191, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Пароль"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Строка ASCII до 64 байт"),
     .m_Format = Fixed(kWifiStation + kStaPassword, kWifiPasswordSize, kWifiPasswordSize - 1)},
    {.m_Id = 194, .m_Parent = 191, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "МАС-адрес роутера"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Если есть несколько роутеров с одним названием. Если МАС-адрес не нужен, то все байты должны быть нулевые"),
     .m_Format = Mac(kWifiStation + kStaRouterMac)},
    {.m_Id = 195, .m_Parent = 191, .m_Editor = kList, .m_List = ListId::IpAssign,
     .m_Name = kIpAssignName,
     .m_Comment = kIpAssignNote,
     .m_Format = Bits(kWifiStation + kStaFlags, 0, 1)},
    {.m_Id = 196, .m_Parent = 195, .m_Name = kStaticIpName},
    {.m_Id = 197, .m_Parent = 196, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "IP адрес"),
     .m_Format = Ip(kWifiStation + kStaIp)},
    {.m_Id = 198, .m_Parent = 196, .m_Editor = kEdit, .m_Name = kMaskName,
     .m_Format = Ip(kWifiStation + kStaMask)},
    {.m_Id = 199, .m_Parent = 196, .m_Editor = kEdit, .m_Name = kGatewayName,
     .m_Format = Ip(kWifiStation + kStaGateway)},
    {.m_Id = 200, .m_Parent = 191, .m_Name = kMacSettingsName},
    {.m_Id = 201, .m_Parent = 200, .m_Editor = kList, .m_List = ListId::MacUser,
     .m_Name = kMacKindName, .m_Comment = ZENTAVO_TR_NOOP("settings", "Пользовательский или заводской"),
     .m_Format = Bits(kWifiStation + kStaFlags, 2, 1)},
    {.m_Id = 202, .m_Parent = 200, .m_Editor = kEdit, .m_Name = kFactoryMacName,
     .m_Comment = kFactoryMacName, .m_Format = Mac(kWifiStation + kStaFactoryMac)},
    {.m_Id = 203, .m_Parent = 200, .m_Editor = kEdit, .m_Name = kUserMacName,
     .m_Comment = kUserMacName, .m_Format = Mac(kWifiStation + kStaUserMac)},
    {.m_Id = 204, .m_Name = ZENTAVO_TR_NOOP("settings", "Настройка параметров режима \"SoftAP\" Wi-Fi модема")},
    {.m_Id = 205, .m_Parent = 204, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Название (AP’s SSID)"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Строка ASCII до 32 байт"),
     .m_Format = Fixed(kWifiSoftAp + kApSsid, kWifiSsidSize, kWifiSsidSize - 1)},
    {.m_Id = 206, .m_Parent = 204, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Пароль"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Строка ASCII до 64 байт"),
     .m_Format = Fixed(kWifiSoftAp + kApPassword, kWifiPasswordSize, kWifiPasswordSize - 1)},
    {.m_Id = 207, .m_Parent = 204, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Номер канала"),
     .m_Format = Field(Fmt::Nibble, kWifiSoftAp + kApChannel)},
    {.m_Id = 208, .m_Parent = 204, .m_Editor = kList, .m_List = ListId::Encryption,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Тип шифрования"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "0-OPEN, 2-WPA_PSK, 3-WPA2_PSK, 4-WPA_WPA2_PSK"),
     .m_Format = Bits(kWifiSoftAp + kApChannel, 4, 2)},
    {.m_Id = 209, .m_Parent = 204, .m_Editor = kList, .m_List = ListId::YesNo,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Скрыть название"),
     .m_Format = Bits(kWifiSoftAp + kApChannel, 6, 1)},
    {.m_Id = 210, .m_Parent = 204, .m_Editor = kList, .m_List = ListId::IpAssign,
     .m_Name = kIpAssignName,
     .m_Comment = kIpAssignNote,
     .m_Format = Bits(kWifiSoftAp + kApFlags, 0, 1)},
    {.m_Id = 211, .m_Parent = 210, .m_Name = ZENTAVO_TR_NOOP("settings", "Настройка DHCP")},
    {.m_Id = 212, .m_Parent = 211, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Время аренды"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Измеряется в минутах - [1, 2880]"),
     .m_Format = U16(kWifiSoftAp + kApLease)},
    {.m_Id = 213, .m_Parent = 211, .m_Editor = kList, .m_List = ListId::YesNo,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Изменить диапазон адресов DHCP сервера"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Изменить или оставить по умолчанию диапазон адресов DHCP сервера"),
     .m_Format = Bits(kWifiSoftAp + kApChannel, 7, 1)},
    {.m_Id = 214, .m_Parent = 211, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Начальный IP адрес диапазона"),
     .m_Format = Ip(kWifiSoftAp + kApRangeStart)},
    {.m_Id = 215, .m_Parent = 211, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Конечный IP адрес диапазона"),
     .m_Format = Ip(kWifiSoftAp + kApRangeEnd)},
    {.m_Id = 216, .m_Parent = 210, .m_Name = kStaticIpName},
    {.m_Id = 217, .m_Parent = 216, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "IP адрес"),
     .m_Format = Ip(kWifiSoftAp + kApIp)},
    {.m_Id = 218, .m_Parent = 216, .m_Editor = kEdit, .m_Name = kMaskName, .m_Format = Ip(kWifiSoftAp + kApMask)},
    {.m_Id = 219, .m_Parent = 216, .m_Editor = kEdit, .m_Name = kGatewayName,
     .m_Format = Ip(kWifiSoftAp + kApGateway)},
    {.m_Id = 220, .m_Parent = 204, .m_Name = kMacSettingsName},
    {.m_Id = 221, .m_Parent = 220, .m_Editor = kList, .m_List = ListId::MacUser,
     .m_Name = kMacKindName, .m_Comment = ZENTAVO_TR_NOOP("settings", "Пользовательский или заводской"),
     .m_Format = Bits(kWifiSoftAp + kApFlags, 2, 1)},
    {.m_Id = 222, .m_Parent = 220, .m_Editor = kEdit, .m_Name = kFactoryMacName,
     .m_Comment = kFactoryMacName, .m_Format = Mac(kWifiSoftAp + kApFactoryMac)},
    {.m_Id = 223, .m_Parent = 220, .m_Editor = kEdit, .m_Name = kUserMacName,
     .m_Comment = kUserMacName, .m_Format = Mac(kWifiSoftAp + kApUserMac)},
    // The exchange protocol's block answers to the gate of its sending
    // settings; its first rows carry groups of their own.
    {.m_Id = 91, .m_Name = ZENTAVO_TR_NOOP("settings", "Параметры протокола обмена Ostrel"), .m_Group = 91,
     .m_Gate = 94},
    {.m_Id = 92, .m_Parent = 91, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Строка запроса к сайту"),
     .m_Format = Fixed(kHostRequest, kHostRequestMax + 1, kHostRequestMax), .m_Group = 92},
    {.m_Id = 93, .m_Parent = 91, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Маска с флагами - передавать ли данные от заданного узла учёта"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "В шестнадцатеричном формате 1<<(Номер УУ-1), 1 - вкл., 0 - выкл. 1<<0, 1<<1, 1<<2, 1<<3"),
     .m_Format = Hex(kNodeFlags), .m_Group = 93},
    {.m_Id = 94, .m_Parent = 91,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Настройки внеочередной передачи данных СБ Vorta")},
    {.m_Id = 95, .m_Parent = 94, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Маска с флагами - внеочередная передача данных с дискретных входов СБ Vorta"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "В шестнадцатеричном формате 1<<(Номер входа - 1), 1 - вкл., 0 - выкл. 1<<0, 1<<1"),
     .m_Format = Hex(kSystemInputsMask)},
    {.m_Id = 96, .m_Parent = 94, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Маска с флагами - внеочередная передача данных при изменении флага ошибки"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "В шестнадцатеричном формате 1<<(Номер УУ-1), 1 - вкл., 0 - выкл. 1<<0, 1<<1, 1<<2, 1<<3"),
     .m_Format = Hex(kErrorFlagMask)},
    {.m_Id = 97, .m_Name = ZENTAVO_TR_NOOP("settings", "Настройки для плат дискретных входов")},
    {.m_Id = 98, .m_Parent = 97,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Внеочередная передача состояний плат дискретных входов")},
});

// One mask byte per slot, with the bit 1 << (input - 1) for each input: inputs 1 and 4 together
// make 1 + 8 = 9. The copies take the ids from 99 up and must end before row 105, which allows six
// slots.
constexpr auto kImmediateSlot = std::to_array<SettingRow>({
    {.m_Id = 99, .m_Parent = 98, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Плата дискретных входов в слоте %1"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "В шестнадцатеричном формате 1<<(Номер входа-1), 1 - вкл., 0 - выкл.."),
     .m_Format = Hex(kImmediateSlotMasks)},
});

// Has to stand between the two runs of slot rows, as the parent of the second. It hangs under row
// 97, beside row 98, so no new gate begins and the pulse rows too are gated by 97.
constexpr auto kPulseHead = std::to_array<SettingRow>({
    {.m_Id = 105, .m_Parent = 97, .m_Name = ZENTAVO_TR_NOOP("settings", "Передача данных со счётчиков импульсов")},
});

// Copied as often as kImmediateSlot, but over the bytes at kPulseSlotMasks and under row 105. Ids
// 106 to 111 are free, again six slots; the board in slot 2 has rows 100 and 107.
constexpr auto kPulseSlot = std::to_array<SettingRow>({
    {.m_Id = 106, .m_Parent = 105, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Плата дискретных входов в слоте %1"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "В шестнадцатеричном формате 1<<(Номер входа-1), 1 - вкл., 0 - выкл.."),
     .m_Format = Hex(kPulseSlotMasks)},
});

// Row 112 still belongs to the discrete input block of row 97, so it has to come before row 113,
// which starts a new gate. Row 116 closes the array as the heading for the event rows that follow,
// and they take gate 113. The two texts are NUL-ended fields, so their limits are one below
// kAlarmPhoneSize and kAlarmTextSize.
constexpr auto kAlarmHead = std::to_array<SettingRow>({
    {.m_Id = 112, .m_Parent = 97, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Установленные платы"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "В шестнадцатеричном формате 1<<(Номер входа-1), 1 - уст., 0 - нет."),
     .m_Format = Hex(kInstalledBoards)},
    {.m_Id = 113,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Параметры SMS, которое передаётся при возникновении аварийного события")},
    {.m_Id = 114, .m_Parent = 113, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Номер телефона, на который будут отправлены SMS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Символы, которые можно использовать: '+','0'-'9'. Максимальная длина: 15 символов. Если номера нет, то SMS отправляться не будут."),
     .m_Format = Text(kAlarmSms, kAlarmPhoneSize)},
    {.m_Id = 115, .m_Parent = 113, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Общая часть сообщения"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Максимальная длина: 31 символ."),
     .m_Format = Text(kAlarmText, kAlarmTextSize)},
    {.m_Id = 116, .m_Parent = 113, .m_Name = ZENTAVO_TR_NOOP("settings", "Настройки для каждого аварийного события")},
});

// One alarm event record: the doors' first; every record follows by
// kEventIdStride ParamIds.
constexpr int kEventIdStride = 6;
// The six rows fill the id stride of 6, so event n, counted from 0, starts at 117 + 6n: the second
// at 123. Row 177 is the next id in use above, which leaves 60 ids, enough for ten events. Each
// field offset is the start of the first record plus a place inside it, and a copy moves all of
// them by kAlarmEventSize.
constexpr auto kAlarmEvent = std::to_array<SettingRow>({
    {.m_Id = 117, .m_Parent = 116, .m_Name = ZENTAVO_TR_NOOP("settings", "Настройки для входа Дверь%1")},
    {.m_Id = 118, .m_Parent = 117, .m_Editor = kList, .m_List = ListId::Event,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Тип события"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Нет / Положительный фронт / Отрицательный фронт / Любой фронт"),
     .m_Format = Code(kAlarmEvents + kEventType)},
    {.m_Id = 119, .m_Parent = 117, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Количество SMS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "0 - 255 штук"),
     .m_Format = U8(kAlarmEvents + kEventSmsCount)},
    {.m_Id = 120, .m_Parent = 117, .m_Editor = kEdit,
     .m_Name = ZENTAVO_TR_NOOP("settings", "Задержка перед отправкой первой SMS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "0 - 255 секунд"), .m_Format = U8(kAlarmEvents + kEventDelay)},
    {.m_Id = 121, .m_Parent = 117, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Пауза между SMS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "0 - 255 минут"),
     .m_Format = U8(kAlarmEvents + kEventPause)},
    {.m_Id = 122, .m_Parent = 117, .m_Editor = kEdit, .m_Name = ZENTAVO_TR_NOOP("settings", "Текст SMS"),
     .m_Comment = ZENTAVO_TR_NOOP("settings", "Максимальная длина: 15 символов."),
     .m_Format = Text(kAlarmEvents + kEventText, kEventTextSize)},
});

// The external inputs' records come after the doors', numbered from 1.
constexpr Rows<kAlarmEvent.size()> ExternalInputEvent() {
    // Moves the door block past all door records, so the copies that Repeat makes from it start at
    // the first record after them. With two doors, for example, the heading would get id 117 + 12
    // = 129 and the fields would move by two records. The m_Number set here does not last: Repeat
    // calls Instance again, which starts from 1.
    auto rows = Instance(kAlarmEvent, kAlarmDoorCount, kEventIdStride, kAlarmEventSize);
    // Place 0 is the block's heading, the only text that names the door; the other five rows keep
    // their texts. The heading must stay first in kAlarmEvent for this to hit the right row.
    rows[0].m_Name = ZENTAVO_TR_NOOP("settings", "Настройки для внешнего входа %1");
    return rows;
}

// Gated comes last because Instance does not move m_Gate: gates set before copying would all name
// the first copy. Each part follows the rows that hold its parent, such as the slot rows after row
// 98 at the end of kWifiBlocks. Ids need not rise along the table: rows 224 and up stand between
// 43 and 44, and rows 177 and up before 91. The last Repeat covers the events left after the
// doors, so both runs together make kAlarmEventCount records.
constexpr auto kRows = Gated(Join(
    kGeneral, Repeat<kTcpConnCount>(kTcpConnection, kTcpConnIdStride, kTcpRecordSize), kTcpCommonDns,
    Repeat<kWhitePhoneCount>(kWhitePhone, 1, kWhitePhoneSize), kWhiteIpHead,
    Repeat<kWhiteIpCount>(kWhiteIp, 1, kIpSize), kModemAndEthernet,
    Repeat<kEthClientCount>(kEthClientBlock, kEthClientIdStride, kEthClientSize), kWifiBlocks,
    Repeat<kDiscreteSlots>(kImmediateSlot, 1, 1), kPulseHead, Repeat<kDiscreteSlots>(kPulseSlot, 1, 1), kAlarmHead,
    Repeat<kAlarmDoorCount>(kAlarmEvent, kEventIdStride, kAlarmEventSize),
    Repeat<kAlarmEventCount - kAlarmDoorCount>(ExternalInputEvent(), kEventIdStride, kAlarmEventSize)));

// ---- checks --------------------------------------------------------------

constexpr int kMaxParamId = [] {
    int most = 0;
    for (const SettingRow& r : kRows) most = std::max<int>(most, r.m_Id);
    return most;
}();

// Compares each row with those before it, so every pair is tested once. Id 0 is not allowed
// because a parent of 0 marks a top row, and negative ids could not index kIndex.
constexpr bool IdsUniqueAndInRange() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].m_Id < 1) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kRows[j].m_Id == kRows[i].m_Id) return false;
    }
    return true;
}
// Also guards the strides given to Repeat: one too small for its block makes copies share ids.
// Without it kIndex would keep just the last of two rows with the same id, and FindSettingRow
// could not reach the other.
static_assert(IdsUniqueAndInRange(), "ParamIds repeat or fall below 1");

// Searching only the rows before i also rules out a row that is its own parent, and any loop of
// parents. Code that builds a tree can therefore go through the table once and find each parent
// already made.
constexpr bool ParentsComeFirst() {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (kRows[i].m_Parent == 0) continue;
        bool found = false;
        for (std::size_t j = 0; j < i && !found; ++j) found = kRows[j].m_Id == kRows[i].m_Parent;
        if (!found) return false;
    }
    return true;
}
static_assert(ParentsComeFirst(), "a row stands before its parent");

constexpr bool FieldsInImage() {
    for (const SettingRow& r : kRows) {
        const Format& f = r.m_Format;
        if (f.m_Kind == Fmt::Dns3) {
            // The offset of a Dns3 field counts from the start of a record, not of the image,
            // since one setting goes into every connection record. Testing the last record covers
            // the earlier ones, and the limit is the end of the record area; a plain test against
            // the image size would miss an overrun into what follows.
            if (TcpRecord(kTcpConnCount - 1) + FieldEnd(f) > kTcpRecords + kTcpRecordSize * kTcpConnCount) return false;
        } else if (FieldEnd(f) > SettingsImage::kSize) {
            return false;
        }
        // Equality is allowed: a fixed text may use every byte, as the domain names do with
        // kTcpNameSize for both.
        if (f.m_Kind == Fmt::Fixed && f.m_Max > f.m_Size) return false;
        // Equality is refused here, since one of the m_Size bytes is the length byte: 16 bytes
        // hold at most 15 characters.
        if ((f.m_Kind == Fmt::Counted) && f.m_Max >= f.m_Size) return false;
        // A drop-down needs its entries; a listed format too.
        const bool listed = f.m_Kind == Fmt::ListCode || f.m_Kind == Fmt::ListBits;
        if ((r.m_Editor == EditorKind::DropDown || listed) && r.m_List == ListId::None) return false;
    }
    return true;
}
static_assert(FieldsInImage(), "a converted field lies outside the settings image");

// Row index by ParamId (-1: none).
constexpr auto kIndex = [] {
    // One place for each id from 0 to the largest, so a look-up needs no search. Place 0 stays at
    // -1, as ids start from 1.
    std::array<int16_t, kMaxParamId + 1> index{};
    // The mark is -1 rather than 0, because 0 is a real position: that of row 1, the first in the
    // table.
    index.fill(-1);
    // Ids and positions part ways after row 43: ids 1 to 43 have positions 0 to 42, then row 224
    // has position 43 and row 225 position 44.
    for (std::size_t i = 0; i < kRows.size(); ++i) index[static_cast<std::size_t>(kRows[i].m_Id)] = static_cast<int16_t>(i);
    return index;
}();

}  // namespace

// The span points into a constant with static lifetime, so it and the pointers from FindSettingRow
// stay valid for the whole run.
std::span<const SettingRow> SettingRows() { return kRows; }

const SettingRow* FindSettingRow(int paramId) {
    // The range is tested while the id is still signed; after the cast to std::size_t a negative
    // id would be a huge index. Id 0 passes this test and is answered by the -1 in kIndex.
    if (paramId < 0 || paramId > kMaxParamId) return nullptr;
    const int i = kIndex[static_cast<std::size_t>(paramId)];
    // Covers gaps in the numbering as well: no row has id 257, so its place in kIndex is -1 and
    // the result is null.
    return i < 0 ? nullptr : &kRows[static_cast<std::size_t>(i)];
}

}  // namespace zentavo
