#pragma once
// One press of the progress dialog's "Старт" as a board job: the passes of a
// connection command (connect, end, abort) on the job runner. Each pass opens
// the port itself with its own time-outs (OpensPort is false); the runner's
// stop request is the dialog's "Стоп", looked at before each request, before
// each answer and during every answer wait.
//
//   auto job = std::make_shared<ConnectionJob>(MakeConnectionSetup(...));
//   runner.Start(job);                    // the dialog's worker
//   runner.RequestStop();                 // "Стоп"
//   ... once !runner.IsRunning(): job->Result()
//   runner.Run(job)                       // zentavo-cli, tests
#include <functional>

#include "commands/job_runner.h"
#include "remote/connection_pass.h"

namespace zentavo {

class ConnectionJob : public IBoardJob {
public:
    explicit ConnectionJob(ConnectionSetup setup) : m_Setup(std::move(setup)) {}

    bool OpensPort() const override { return false; }
    JobResult Run(JobContext& ctx) override;

    const ConnectionSetup& Setup() const { return m_Setup; }
    // How the last pass run ended (valid once the job has ended).
    PassResult Result() const { return m_Result; }
    // Milliseconds after each matched answer (tests shorten it).
    int m_PauseMs = 50;
    // Another stop source besides the runner's (zentavo-cli's signals).
    std::function<bool()> m_AlsoStop;
    // Where the passes put their lines and boxes (the progress dialog's
    // list); null: the runner's host.
    IHost* m_View = nullptr;

private:
    ConnectionSetup m_Setup;
    PassResult m_Result = PassResult::Stopped;
};

// The runner's result for a pass's: Done, Stopped, OpenFailed, or
// ExchangeFailed for the rest (Result() tells which).
JobResult JobResultOf(PassResult r);

}  // namespace zentavo
