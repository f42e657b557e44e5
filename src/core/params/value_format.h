#pragma once
// Text form of every settings value, both ways, selected by ParamId.
#include <cstdint>
#include <string>
#include <vector>

#include "params/settings_image.h"

namespace zentavo {

enum class ConvertDir { ToImage, FromImage };

// Named lists of the enumerated values (entries in code order).
enum class ListId : uint8_t {
    None = 0,
    Enable,      // "Запрещено", "Разрешено"
    IpOrName,    // "IP", "Domain Name"
    DnsSource,   // "Автоматический выбор", "Ручной ввод"
    Protocol,    // additional exchange protocol, codes 0..4
    IdType,      // modem identifier type, codes 0..5
    Baud,        // transparent-mode baud rate, codes 0..7
    EthConn,     // "Выключено", "Сервер", "Клиент"
    WifiConn,    // "Выключено", "Клиент", "Сервер", "Сервер+Клиент"
    IpAssign,    // "Статический", "Динамический"
    WifiMode,    // "Station mode", "SoftAP", "SoftAP+Station mode"
    Encryption,  // "OPEN", "WPA_PSK", "WPA2_PSK", "WPA_WPA2_PSK"
    YesNo,       // "Нет", "Да"
    MacUser,     // "Пользовательский", "Заводской"
    MacEth,      // "Универсальный", "Локальный", "Заводской"
    Event,       // "Нет", "Положительный фронт", "Отрицательный фронт", "Любой фронт"
    Count
};

// The list's entries, Windows-1251.
const std::vector<std::string>& FixedList(ListId id);

// "Нет данных" in Windows-1251: the text of unknown values.
const std::string& NoDataText();

// ToImage parses `text` into the image (returns an empty string); FromImage
// returns the value text (and may clamp the stored field where the format
// says so). A ParamId without a conversion (headers, 257, out of range)
// changes nothing and yields an empty text. Never fails, never reads or
// writes outside the image.
std::string ConvertValue(SettingsImage& image, ConvertDir dir, int paramId,
                         const std::string& text = std::string());

// True when the ParamId has a conversion (a value row rather than a header).
bool HasConversion(int paramId);

}  // namespace zentavo
