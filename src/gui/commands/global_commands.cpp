/*
 * Maps command numbers to the functions that carry them out, for commands whose effect does not
 * depend on the current tab. A caller finds a row by number and runs its handler with a
 * GlobalContext, through which the handler reaches the workspace, the dialogs' parent and the
 * settings page. The table is constant and keeps no state between calls.
 */
#include "commands/global_commands.h"

#include "modem/last_symbol.h"
#include "storage/profile.h"
#include "workspace.h"

namespace zentavo::gui {

namespace {

// The table holds plain function pointers, which cannot carry an argument, so the profile number
// is fixed at compile time: Profile<3> calls SelectProfile(3).
template <int type>
void Profile(GlobalContext& c) {
    c.ws.SelectProfile(type);
}

template <Cmd id>
void Terminator(GlobalContext& c) {
    // The lookup's result is dereferenced unchecked: use this only with ids TerminatorForCommand
    // knows.
    c.ws.SetLastSymbol(TerminatorForCommand(CmdNo(id))->value);
}

// The group commands are the settings page's, and act on every tab.
template <Cmd id>
void ToPage(GlobalContext& c) {
    // An empty std::function throws when called, so even a face without that page must supply a
    // callable.
    c.toPage(id);
}

template <Language lang>
void ChooseLanguage(GlobalContext& c) {
    LanguageCmd(c, lang);
}

// A lambda here must capture nothing, or it will not convert to the function pointer.
constexpr GlobalHandler kGlobal[] = {
    {Cmd::PortSettings, PortSettingsCmd},
    {Cmd::ProdPortSettings, ProdPortSettingsCmd},
    {Cmd::Controller, ControllerCmd},
    {Cmd::PeriodicSettings, PeriodicSettingsCmd},
    {Cmd::ProfileAll, Profile<0>},
    {Cmd::ProfileOstrel, Profile<1>},
    {Cmd::ProfileOstrelMulti, Profile<2>},
    {Cmd::ProfileUmbra, Profile<3>},
    {Cmd::ProfileEthernet, Profile<4>},
    {Cmd::ProfileEthernetMulti, Profile<5>},
    {Cmd::ProfileWifi, Profile<6>},
    {Cmd::ProfileIdentify, ProfileIdentifyCmd},
    {Cmd::ProfileOpen, Profile<kFileProfile>},
    {Cmd::ProfileSave, [](GlobalContext& c) { c.ws.SaveProfile(); }},
    {Cmd::ProfileDialog, ProfileDialogCmd},
    {Cmd::PhoneNumber, PhoneNumberCmd},
    {Cmd::ConnSettings, ConnectionSettingsCmd},
    {Cmd::WaitTimes, WaitTimesCmd},
    {Cmd::GroupMode, ToPage<Cmd::GroupMode>},
    {Cmd::TermCtrlZ, Terminator<Cmd::TermCtrlZ>},
    {Cmd::TermEsc, Terminator<Cmd::TermEsc>},
    {Cmd::TermCr, Terminator<Cmd::TermCr>},
    {Cmd::TermCrLf, Terminator<Cmd::TermCrLf>},
    {Cmd::Connect, ConnectCmd},
    {Cmd::ConnectTb, ConnectCmd},
    {Cmd::EndCall, EndCallCmd},
    {Cmd::EndCallTb, EndCallCmd},
    {Cmd::AbortConnect, AbortConnectCmd},
    {Cmd::GroupOpen, ToPage<Cmd::GroupOpen>},
    {Cmd::GroupSaveFile, ToPage<Cmd::GroupSaveFile>},
    {Cmd::GroupStart, ToPage<Cmd::GroupStart>},
    {Cmd::GroupStop, ToPage<Cmd::GroupStop>},
    {Cmd::GroupWrite, ToPage<Cmd::GroupWrite>},
#ifdef ZENTAVO_HAVE_FLEET
    {Cmd::FleetWindow, FleetWindowCmd},
#endif
    {Cmd::LanguageSystem, ChooseLanguage<Language::System>},
    {Cmd::LanguageRussian, ChooseLanguage<Language::Russian>},
    {Cmd::LanguageEnglish, ChooseLanguage<Language::English>},
    {Cmd::About, AboutCmd},
    {Cmd::Help, HelpCmd},
    {Cmd::HelpTb, HelpCmd},
};

}  // namespace

std::span<const GlobalHandler> GlobalHandlers() { return kGlobal; }

const GlobalHandler* FindGlobalHandler(Cmd id) {
    // The first match wins, so a second row with the same id would never run.
    for (const GlobalHandler& h : kGlobal)
        if (h.id == id) return &h;
    // Also the answer for FleetWindow when built without ZENTAVO_HAVE_FLEET.
    return nullptr;
}

}  // namespace zentavo::gui
