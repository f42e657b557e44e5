#include "fleet/fleet_call.h"

#include <algorithm>
#include <utility>

#include "base/translate.h"
#include "commands/write_check.h"
#include "fleet/sha256.h"
#include "params/cp1251.h"
#include "remote/connection_pass.h"
#include "storage/settings_diff.h"
#include "storage/settings_file.h"

namespace zentavo::fleet {

namespace {

// The last line of a modem's answer that says something ("BUSY" after an echo).
std::string LastLine(const std::string& answer) {
    std::size_t end = answer.size();
    while (end > 0) {
        while (end > 0 && (answer[end - 1] == '\r' || answer[end - 1] == '\n')) --end;
        std::size_t begin = end;
        while (begin > 0 && answer[begin - 1] != '\r' && answer[begin - 1] != '\n') --begin;
        if (begin < end) return answer.substr(begin, end - begin);
        end = begin;
    }
    return {};
}

bool Has(const std::string& answer, const char* word) {
    return answer.find(word) != std::string::npos;
}

// How the remote's answers to a dial map onto the number's failures; the
// first that the answer contains decides.
struct DialAnswerRow {
    const char* m_Word;
    FailReason m_Reason;
    bool m_ModemFault;  // the modem refused, not the remote
};
constexpr DialAnswerRow kDialAnswers[] = {
    {"BUSY", FailReason::Busy, false},
    {"NO ANSWER", FailReason::NoAnswer, false},
    {"NO CARRIER", FailReason::NoCarrier, false},
    {"NO DIALTONE", FailReason::NoCarrier, true},
    {"ERROR", FailReason::NoCarrier, true},
};

}  // namespace

bool LoadSettingsBytes(const std::string& name, const std::string& bytes, SettingsImage& image,
                       std::string& error) {
    if (IsBinSettingsPath(name)) {
        // A longer file is not an image: taking its first bytes would write a foreign file.
        if (bytes.size() > SettingsImage::kSize) {
            error = Fill(Tr("core", "файл %1 длиннее образа настроек: %2 байт, образ - %3 байт"),
                         {name, std::to_string(bytes.size()), std::to_string(SettingsImage::kSize)});
            return false;
        }
        std::copy(bytes.begin(), bytes.end(), image.m_Data.begin());
        return true;
    }
    const SettingsFileText file = DecodeSettingsFile(bytes);
    // A text without our sections would read as every default.
    if (!HoldsSettingsSection(file.m_Text)) {
        error = Fill(Tr("core", "в файле настроек %1 нет ни одного раздела настроек"), {name});
        return false;
    }
    // A value the board cannot hold would reach every board as another value.
    const SettingsTextCheck check = CheckSettingsText(file);
    if (!check.m_Refused.empty()) {
        error = Fill(Tr("core", "файл настроек %1 не загружен: модем не может хранить эти значения:\n%2"),
                     {name, Cp1251ToUtf8(RefusedValuesText(check.m_Refused))});
        return false;
    }
    ApplySettingsText(file.m_Text, image);
    return true;
}

bool LoadRunProfile(int type, const std::string& profileFile, Profile& profile,
                    std::string& error) {
    profile.m_ProfileType = type;
    if (type != kFileProfile) {
        profile.BuildProfile();
        return true;
    }
    if (profile.LoadProfileFile(profileFile)) return true;
    error = Cp1251ToUtf8(profile.m_Message);
    if (error.empty()) error = Fill(Tr("core", "не читается файл профиля %1"), {profileFile});
    return false;
}

FleetCall::FleetCall(JobContext& ctx, const CallInputs& inputs)
    : m_Ctx(ctx),
      m_In(inputs),
      m_Board(ctx.m_Port, m_Tree),
      m_BeforeBoard(ctx.m_Port, m_Before),
      m_Log("") {
    m_Run = std::make_unique<CGroupRun>(m_Log, m_State, ctx.m_Host, m_View);
    GroupTimes times;
    times.m_ReplyTimeOut = ctx.m_Link.m_TimeOut;
    times.m_WaitAnsTime = m_In.m_Options.m_WaitAnswer;
    times.m_ConnectWaitAnsTime = m_In.m_Options.m_WaitConnect;
    m_Steps = std::make_unique<CGroupModemSteps>(ctx.m_Port, *m_Run, m_In.m_FilesFolder, times);
    m_Steps->m_EscapeGuardMs = m_In.m_EscapeGuardMs;
    m_Board.m_Commands.m_GroupLog = &m_Errors;
}

FleetCall::~FleetCall() = default;

bool FleetCall::Ready(std::string& error) {
    if (!LoadRunProfile(m_In.m_Options.m_Profile, m_In.m_ProfileFile, m_Profile, error))
        return false;
    m_Tree.ResetForProfile(m_Profile.Gate());
    m_Before.ResetForProfile(m_Profile.Gate());
    if (!LoadSettingsBytes(m_In.m_SettingsName, m_In.m_Settings, m_Tree.m_Image, error))
        return false;
    // The image as the write all commits it from the tree: what the boards get.
    m_Tree.RefreshAll();
    m_Tree.CommitAll();
    m_WrittenText = SettingsText(m_Tree.m_Image);
    m_WrittenSha256 = Sha256Hex(m_WrittenText);
    const int rows = m_Tree.RowCount();
    for (int i = 0; i < rows; ++i) {
        const ParamItem* item = ParamTree::ItemOf(m_Tree.NodeAtRow(i));
        if (!item) continue;
        m_ParamIds.push_back(item->m_ParamId);
        m_CheckRows.push_back({item->m_GroupId, item->m_ParamId, item->m_Name});
    }
    return true;
}

std::string FleetCall::PortFailure() const {
    return "Ошибка обмена: " + Cp1251ToUtf8(m_Ctx.m_Port.Message());
}

void FleetCall::AbandonDial() {
    // A modem still dialling gives up at the next command; one whose call
    // came up after the wait is in data mode, and that call is ended as
    // the group run ends its calls.
    static constexpr char kHangUp[] = "ATH\r";
    CComPort& port = m_Ctx.m_Port;
    const uint32_t wait = m_In.m_Options.m_WaitAnswer;
    std::string answer;
    if (port.Write(reinterpret_cast<const uint8_t*>(kHangUp), sizeof kHangUp - 1) &&
        ReadModemAnswer(port, wait, wait, {}, answer) == AnswerStatus::Done &&
        (Has(answer, "OK\r") || Has(answer, "NO CARRIER")))
        return;
    EndCall();
}

void FleetCall::EndCall() {
    m_Steps->EndConnection();
}

CallEnd FleetCall::Work(const Claim& claim, const WorkerId& who, const CallHooks& hooks) {
    CallEnd end;
    AttemptResult& r = end.m_Result;
    AttemptRecord& rec = r.m_Record;
    rec.m_Phone = claim.m_Phone;
    rec.m_Run = m_In.m_RunName;
    rec.m_Station = who.m_Station;
    rec.m_Modem = who.m_Modem;
    rec.m_User = who.m_User;
    rec.m_Started = hooks.m_Now();
    // The messages of an attempt (and m_Why, which the modem's number takes
    // back) are the store's data: every station and the command line read
    // the same words. The fixed ones are in the catalog, so that the window
    // shows them in its language.
    auto ended = [&](NumberState state, FailReason reason, std::string message) {
        r.m_State = rec.m_Result = state;
        r.m_Reason = rec.m_Reason = reason;
        r.m_Message = rec.m_Message = std::move(message);
        rec.m_Ended = hooks.m_Now();
        end.m_Outcome = CallOutcome::Ended;
        return end;
    };

    m_Ctx.m_Port.SetSilent(true);
    bool connected = m_Steps->Connect(claim.m_Phone);
    if (!connected && m_Steps->LastConnectEnd() == CGroupModemSteps::ConnectEnd::NoAnswer) {
        // A modem silent to AT may still hold a call a killed session left
        // standing (it ignores DTR): end that call, then try once more before
        // the silence counts against the modem.
        EndCall();
        connected = m_Steps->Connect(claim.m_Phone);
    }
    if (!connected) {
        using E = CGroupModemSteps::ConnectEnd;
        end.m_Outcome = CallOutcome::ModemFailed;
        switch (m_Steps->LastConnectEnd()) {
            case E::Connected:  // not after a failed Connect
            case E::FileFailed:
                end.m_Why = "не читаются файлы команд модема в " + m_In.m_FilesFolder;
                return end;
            case E::SendFailed:
                end.m_Why = ZENTAVO_TR_NOOP("core", "порт не передаёт команды");
                return end;
            case E::NoAnswer:
                end.m_Why = ZENTAVO_TR_NOOP("core", "нет ответа на AT");
                return end;
            case E::WrongAnswer:
                end.m_Why = ZENTAVO_TR_NOOP("core", "нет OK на команды подключения");
                return end;
            case E::NoDialAnswer:
                AbandonDial();
                return ended(NumberState::Failed, FailReason::NoAnswer, ZENTAVO_TR_NOOP("core", "Нет ответа на набор номера"));
            case E::DialRefused: break;
        }
        // The modem answered the dial and stays in command mode: no call to end.
        const std::string& answer = m_Steps->LastDialAnswer();
        FailReason reason = FailReason::NoCarrier;
        for (const DialAnswerRow& row : kDialAnswers) {
            if (!Has(answer, row.m_Word)) continue;
            reason = row.m_Reason;
            if (row.m_ModemFault) {
                end.m_ModemFault = true;
                end.m_Why = std::string(row.m_Word) + " на набор номера";
            }
            break;
        }
        return ended(NumberState::Failed, reason,
                     "Нет соединения: " + Cp1251ToUtf8(LastLine(answer)));
    }

    // Up to here nothing was written: a stop, or a claim taken over, gives the number back.
    if (hooks.m_Stopping() || !hooks.m_Advance(NumberState::Writing, "")) {
        EndCall();
        end.m_Outcome = CallOutcome::NotStarted;
        return end;
    }

    if (m_In.m_Options.m_Snapshot) {
        m_Before.m_Image.SetDefaults();
        ReadAllJob read(m_BeforeBoard);
        read.Prepare(m_Ctx);
        if (read.Run(m_Ctx) != JobResult::Done) {
            std::string message = PortFailure();
            EndCall();
            return ended(NumberState::Failed, FailReason::ExchangeFailed, std::move(message));
        }
        r.m_HasSnapshot = true;
        r.m_Snapshot.m_Phone = claim.m_Phone;
        r.m_Snapshot.m_Run = m_In.m_RunName;
        r.m_Snapshot.m_Taken = hooks.m_Now();
        r.m_Snapshot.m_Settings = SettingsText(m_Before.m_Image);
        r.m_Snapshot.m_Sha256 = Sha256Hex(r.m_Snapshot.m_Settings);
        rec.m_BeforeSha256 = r.m_Snapshot.m_Sha256;
    }

    m_Errors.m_First.clear();
    WriteAllJob write(m_Board);
    write.Prepare(m_Ctx);
    if (write.Run(m_Ctx) != JobResult::Done) {
        std::string message = PortFailure();
        EndCall();
        return ended(NumberState::Failed, FailReason::ExchangeFailed, std::move(message));
    }
    const bool boardErrors = m_Board.BoardErrorCount() > 0;
    rec.m_AfterSha256 = m_WrittenSha256;
    if (r.m_HasSnapshot) {
        for (const SettingsDifference& d :
             DiffSettings(m_Before.m_Image, m_Tree.m_Image, false, &m_ParamIds))
            rec.m_Changed.push_back({Cp1251ToUtf8(d.m_Section), Cp1251ToUtf8(d.m_Key),
                                     Cp1251ToUtf8(d.m_Here), Cp1251ToUtf8(d.m_There)});
    }

    if (m_In.m_Options.m_Verify) {
        hooks.m_Advance(NumberState::Verifying, "");
        std::vector<WriteDifference> diffs;
        if (CheckWritten(m_Board.m_Commands, m_Tree.m_Image, m_CheckRows, m_Ctx.m_Host, diffs)
                .Failed()) {
            std::string message = PortFailure();
            EndCall();
            return ended(NumberState::Failed, FailReason::ExchangeFailed, std::move(message));
        }
        if (!diffs.empty()) {
            EndCall();
            return ended(NumberState::Failed, FailReason::VerifyFailed,
                         Cp1251ToUtf8(WriteDifferencesLine(diffs)));
        }
    }
    EndCall();
    if (boardErrors) {
        std::string first = Cp1251ToUtf8(m_Errors.m_First);
        if (first.empty()) first = ZENTAVO_TR_NOOP("core", "Плата ответила ошибкой");
        return ended(NumberState::BoardErrors, FailReason::None, std::move(first));
    }
    return ended(NumberState::Done, FailReason::None, ZENTAVO_TR_NOOP("core", "Настройки записаны"));
}

}  // namespace zentavo::fleet
