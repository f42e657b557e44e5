// "Определить по плате": the board on the line found the way production
// finds it (commands/identify_board.h), then the built-in profile of its
// kind selected and the routing it answered at kept for this run.
#include <QCoreApplication>
#include <memory>

#include "commands/global_commands.h"
#include "commands/identify_board.h"
#include "app/qt_text.h"
#include "params/cp1251.h"
#include "workspace.h"

namespace zentavo::gui {

namespace {

class IdentifyForWindow : public IdentifyBoardJob {
public:
    explicit IdentifyForWindow(Workspace& ws) : m_Space(ws) {}
    void Finish(JobContext& ctx, JobResult r) override {
        if (r != JobResult::Done) return;  // the link has said why
        if (!m_Found) {
            ctx.m_Host.ShowMessage(Cp(QCoreApplication::translate(
                                      "GlobalCommands",
                                      "Плата не найдена ни через системный блок, ни напрямую. "
                                      "Профиль не изменён.")),
                                   MsgIcon::Error);
            return;
        }
        // The tree is rebuilt for the profile on the window's thread once
        // this job has let go of the runner.
        m_Space.Host().Post([ws = &m_Space, board = m_Board] {
            ws->WhenIdle([ws, board] { ws->AdoptIdentifiedBoard(board); });
        });
    }

private:
    Workspace& m_Space;
};

}  // namespace

bool StartBoardIdentification(Workspace& ws) {
    if (ws.JobRunning()) return false;
    return ws.StartJob(std::make_shared<IdentifyForWindow>(ws));
}

void ProfileIdentifyCmd(GlobalContext& c) { StartBoardIdentification(c.ws); }

}  // namespace zentavo::gui
