/*
 * Words the advice for a refused device in one of two forms, picked by whether a group is given;
 * the text is filled in first and converted to Windows-1251 last.
 */
#include "link/device_access.h"

#include "base/translate.h"
#include "params/cp1251.h"

namespace zentavo {

std::string PermissionHintText(const std::string& device, const std::string& group,
                               const std::string& user) {
    // The shell expands $USER itself, so the command can still be pasted.
    const std::string who = user.empty() ? std::string("$USER") : user;
    if (group.empty())
        return Utf8ToCp1251(Fill(Tr("core", "Нет прав на %1: устройство открывает только его "
                                            "владелец; нужны права администратора или правило "
                                            "udev для этого устройства."),
                                 {device}));
    return Utf8ToCp1251(Fill(Tr("core", "Нет прав на %1: добавьте пользователя в группу %2 "
                                        "(sudo usermod -aG %2 %3) и войдите в систему заново."),
                             {device, group, who}));
}

}  // namespace zentavo
