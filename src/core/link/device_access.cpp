#include "link/device_access.h"

#include "params/cp1251.h"

namespace zentavo {

std::string PermissionHintText(const std::string& device, const std::string& group,
                               const std::string& user) {
    const std::string who = user.empty() ? std::string("$USER") : user;
    if (group.empty())
        return Utf8ToCp1251("Нет прав на " + device +
                            ": устройство открывает только его владелец; нужны права "
                            "администратора или правило udev для этого устройства.");
    return Utf8ToCp1251("Нет прав на " + device + ": добавьте пользователя в группу " + group +
                        " (sudo usermod -aG " + group + " " + who +
                        ") и войдите в систему заново.");
}

}  // namespace zentavo
