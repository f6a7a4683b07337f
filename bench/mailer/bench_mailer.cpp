// The fuller mailer's costs. Address validation: 10,000 ordinary addresses
// (target under 50 ms) and the slowest text at the length cap (under 10 ms).
// Delivery: 100 mails over one STARTTLS session against 100 sessions of one
// mail each, both through the same client against the loopback test server
// (target: reuse at least 3 times faster). Medians with
// --benchmark_repetitions=N --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>
#include <QDateTime>
#include <QStringList>
#include "DGnEmail.h"
#include "smtp/smtp.h"
#include "smtp/smtpserver.h"

static void BM_ValidarEmail10000(benchmark::State& state)
{
    QStringList addresses;
    for (int i = 0; i < 10000; ++i)
        addresses << QStringLiteral("Empleado.%1@Entidad%2.gov.co").arg(i).arg(i % 37);
    for (auto _ : state) {
        int valid = 0;
        for (const QString& a : addresses)
            valid += TDtmGnEmail::ValidarEmail(a) ? 1 : 0;
        benchmark::DoNotOptimize(valid);
    }
}
BENCHMARK(BM_ValidarEmail10000)->Unit(benchmark::kMillisecond);

// Labels without the last dot and the at sign far away: every start position
// tries the domain's repetitions before it fails.
static void BM_ValidarEmailWorstAtCap(benchmark::State& state)
{
    QString text = QStringLiteral("a@");
    while (text.size() < TDtmGnEmail::kMaxEmail - 2)
        text += QStringLiteral("a-");
    text.truncate(TDtmGnEmail::kMaxEmail);
    for (auto _ : state)
        benchmark::DoNotOptimize(TDtmGnEmail::ValidarEmail(text));
}
BENCHMARK(BM_ValidarEmailWorstAtCap)->Unit(benchmark::kMillisecond);

namespace {

struct Server {
    zntest::TestCertificates certs;
    zntest::TestSmtpServer smtp;
    bool ready = false;
    Server()
    {
        ready = zntest::TestSmtpServer::Available() && certs.Make()
                && smtp.Start({"starttls", "localhost", "gh@inst.gov.co", "clave", 0}, &certs);
    }
    smtp::Settings Settings() const
    {
        smtp::Settings s;
        s.host = "localhost";
        s.port = smtp.Port();
        s.security = smtp::Security::StartTls;
        s.user = "gh@inst.gov.co";
        s.password = "clave";
        s.caFile = certs.Path("ca.pem");
        s.loginOptions = smtp::LoginOptionsFor({"CRAM-MD5", "PLAIN", "LOGIN"});
        return s;
    }
};

Server& TheServer()
{
    static Server s;
    return s;
}

smtp::Message Mail()
{
    smtp::Message m;
    m.from = {"Gestion Humana", "gh@inst.gov.co"};
    m.to = {{"", "ana@inst.gov.co"}};
    m.subject = "Estado Proceso";
    m.body = "Proceso se Encuentra en el 10 %.";
    return m;
}

} // namespace

static void BM_HundredMails(benchmark::State& state)
{
    Server& server = TheServer();
    if (!server.ready) {
        state.SkipWithError("python3-aiosmtpd or openssl missing");
        return;
    }
    const bool reuse = state.range(0) != 0;
    const smtp::Message m = Mail();
    const QByteArray data = smtp::Compose(m, QDateTime::currentDateTime(), "inst.gov.co");
    for (auto _ : state) {
        if (reuse) {
            smtp::Client c(server.Settings());
            c.Connect();
            for (int i = 0; i < 100; ++i) {
                if (!c.Noop()) // the mailer's check before each reuse
                    c.Connect();
                c.Send(m, data);
            }
            c.Disconnect();
        } else {
            for (int i = 0; i < 100; ++i) {
                smtp::Client c(server.Settings());
                c.Connect();
                c.Send(m, data);
                c.Disconnect();
            }
        }
    }
    state.SetLabel(reuse ? "one session" : "100 sessions");
}
BENCHMARK(BM_HundredMails)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
