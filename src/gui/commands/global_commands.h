#pragma once
// The commands that act the same on every tab, one handler each: the
// dialogs of the "Настройка" menu, the profiles, the AT terminator, the
// external modem, the group commands, About and help.
#include <functional>
#include <span>

#include "app/language.h"
#include "commands/command_id.h"

class QWidget;

namespace zentavo::gui {

class Workspace;

// What a global handler works with.
struct GlobalContext {
    Workspace& ws;
    QWidget* parent;  // the dialogs' parent
    // Hands a command to the page that carries it out from every tab (the
    // settings page's group commands); nothing in a face without that page.
    std::function<void(Cmd)> toPage;
};

struct GlobalHandler {
    Cmd id;
    void (*run)(GlobalContext& c);
};

std::span<const GlobalHandler> GlobalHandlers();
const GlobalHandler* FindGlobalHandler(Cmd id);

// The handlers with more than a line (settings_commands.cpp, remote_commands.cpp).
void PortSettingsCmd(GlobalContext& c);
void ProdPortSettingsCmd(GlobalContext& c);
void ControllerCmd(GlobalContext& c);
void PeriodicSettingsCmd(GlobalContext& c);
void ProfileDialogCmd(GlobalContext& c);
void AboutCmd(GlobalContext& c);
// "Определить по плате" (identify_command.cpp); the read all's box offers
// the same. False when a job runs.
void ProfileIdentifyCmd(GlobalContext& c);
bool StartBoardIdentification(Workspace& ws);
void HelpCmd(GlobalContext& c);
// "Язык / Language": stores the choice; the window takes it at its next start.
void LanguageCmd(GlobalContext& c, Language lang);
void PhoneNumberCmd(GlobalContext& c);
void ConnectionSettingsCmd(GlobalContext& c);
void WaitTimesCmd(GlobalContext& c);
void ConnectCmd(GlobalContext& c);
void EndCallCmd(GlobalContext& c);
void AbortConnectCmd(GlobalContext& c);
#ifdef ZENTAVO_HAVE_FLEET
// Opens the fleet window, one per frame (commands/fleet_commands.cpp).
void FleetWindowCmd(GlobalContext& c);
#endif

}  // namespace zentavo::gui
