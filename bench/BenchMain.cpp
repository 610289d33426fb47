// Measures the program against the plain mariadb command-line client doing the same work, on a
// throwaway server of its own:
//   1. launch until the window is shown with its status answered, against the client's start,
//      connect, lookup and exit;
//   2. the press, timed in the process, against the same statements sent by the client in one
//      session, and the round trips it takes;
//   3. the program's peak resident memory;
//   4. the lookup and the press with the host tables at growing sizes.
//
//   crd-bench PROGRAM [--quick]

#include "bench/Command.h"
#include "bench/LaunchTimer.h"
#include "bench/Statistics.h"
#include "db/TMyConnection.h"
#include "registration/Accreditor.h"
#include "registration/AccreditorLookup.h"
#include "registration/RegisterAccreditor.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/HostTables.h"
#include "tests/support/Processes.h"
#include "tests/support/Stations.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/XSession.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;
using bench::Median;
using testsupport::Station;
using testsupport::TestServer;

template <typename Work> double TimeMs(Work&& work) {
    const auto started = Clock::now();
    work();
    return Milliseconds(Clock::now() - started).count();
}

// The mariadb command-line client, logged in through an option file so no password shows in
// the process list.
class Client {
public:
    Client(const TestServer& server, const fs::path& folder) : folder_(folder) {
        options_ = folder_ / "client.cnf";
        testsupport::WriteFile(options_, "[client]\nhost=" + server.Host() +
                                             "\nport=" + std::to_string(server.Port()) +
                                             "\nuser=" + server.AppUser() +
                                             "\npassword=" + server.AppPassword() +
                                             "\ndatabase=" + server.Database() + "\n");
        fs::permissions(options_, fs::perms::owner_read | fs::perms::owner_write);
        program_ = testsupport::FindProgram({"mariadb", "mysql"});
    }

    // Wall time of one client run that reads `statements` from its standard input.
    double Run(const std::string& statements) const {
        const fs::path input = folder_ / "input.sql";
        testsupport::WriteFile(input, statements);
        const int fd = open(input.c_str(), O_RDONLY | O_CLOEXEC);
        const auto started = Clock::now();
        const pid_t pid =
            testsupport::Spawn({program_, "--defaults-extra-file=" + options_.string(), "--batch"},
                               {.log = folder_ / "client.log", .input = fd});
        const int status = testsupport::WaitFor(pid, std::chrono::seconds(60));
        const double ms = Milliseconds(Clock::now() - started).count();
        close(fd);
        if (status != 0) {
            throw std::runtime_error("the mariadb client failed; see its log");
        }
        return ms;
    }

    // The time the client takes for `statements` in one session, from the server's clock: from
    // the first statement's arrival to the arrival of the one after the last.
    double SessionMs(const std::string& statements) const {
        fs::remove(folder_ / "client.log");
        Run("SET @started = NOW(6);\n" + statements +
            "SELECT TIMESTAMPDIFF(MICROSECOND, @started, NOW(6)) AS elapsed;\n");
        std::ifstream log(folder_ / "client.log");
        std::string line;
        std::string last;
        while (std::getline(log, line)) {
            if (!line.empty()) {
                last = line;
            }
        }
        return std::stod(last) / 1000.0;
    }

private:
    fs::path folder_;
    fs::path options_;
    std::string program_;
};

std::string Joined(const std::vector<std::string>& statements) {
    std::string script;
    for (const auto& statement : statements) {
        script += statement + ";\n";
    }
    return script;
}

void FillHostTables(TestServer& server, int rows) {
    testsupport::ResetHostTables(server);
    const std::string sequence = "seq_1_to_" + std::to_string(rows);
    server.Exec("INSERT INTO credenc_tef (credenc_tef_id, nome, apagado) SELECT seq, "
                "CONCAT('CREDENCIADORA ', seq), IF(seq % 10 = 0, 'S', 'N') FROM " +
                sequence);
    // Codes of other accreditors only, which start with a letter: none of them is this program's.
    server.Exec("INSERT INTO solucao_tef_credenc_tef (solucao_tef_id, credenc_tef_id, codigo, "
                "apagado) SELECT 1 + seq % 5, seq, CONCAT('C', seq % 1000), 'N' FROM " +
                sequence);
}

void Row(const std::string& what, double program, double client) {
    std::cout << "| " << what << " | " << std::fixed << std::setprecision(2) << program << " | "
              << client << " | " << std::setprecision(2) << program / client << " |\n";
}

void Measure(const bench::Arguments& arguments) {
    const bool quick = arguments.quick;
    const int runs = quick ? 3 : 15;
    TestServer server;
    const testsupport::TemporaryFolder folder;
    const Client client(server, folder.Path());
    const fs::path program = folder / "criar-credenciadora-rede";
    fs::copy_file(arguments.programs.at(0), program);
    testsupport::WriteFile(folder / "connection.conf", testsupport::ConnectionFileFor(server));
    // Qt's runtime folder must be the user's alone; without one Qt makes one in /tmp and
    // leaves it there.
    fs::create_directory(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    const std::vector<std::string> programEnvironment{"XDG_RUNTIME_DIR=" +
                                                      (folder / "runtime").string()};
    const std::string lookup(registration::kLookupStatement);

    // 1 and 3: launch until shown, and peak memory; then the same against a server that
    // offers TLS, where the client connects once with TLS and the program finds out first.
    testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
    TestServer tlsServer(
        testsupport::TlsServerOptions(testsupport::TestCertificates::Shared(), false));
    testsupport::ResetHostTables(tlsServer, testsupport::AccreditorsOneToSeven());
    fs::create_directory(folder / "tls");
    const Client tlsClient(tlsServer, folder / "tls");
    std::vector<double> launches;
    std::vector<double> clientLookups;
    std::vector<double> tlsLaunches;
    std::vector<double> tlsClientLookups;
    long peakKb = 0;
    {
        const testsupport::XSession x(false);
        for (int i = 0; i < runs; ++i) {
            testsupport::WriteFile(folder / "connection.conf",
                                   testsupport::ConnectionFileFor(server));
            const bench::Launch launch = bench::TimeLaunch({program.string()}, programEnvironment);
            launches.push_back(launch.untilMapped.count());
            peakKb = std::max(peakKb, launch.peakResidentKilobytes);
            clientLookups.push_back(client.Run(lookup + ";\n"));

            testsupport::WriteFile(folder / "connection.conf",
                                   testsupport::ConnectionFileFor(tlsServer));
            tlsLaunches.push_back(
                bench::TimeLaunch({program.string()}, programEnvironment).untilMapped.count());
            tlsClientLookups.push_back(tlsClient.Run(lookup + ";\n"));
        }
    }

    // 2: the press, and the same statements through the client.
    std::vector<double> presses;
    std::vector<double> clientPresses;
    std::vector<std::string> sent;
    for (int i = 0; i < runs; ++i) {
        testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
        Station station(server);
        station.connection.Open();
        sent.clear();
        station.connection.SetStatementObserver(
            [&](std::string_view statement) { sent.emplace_back(statement); });
        presses.push_back(TimeMs([&] { registration::RegisterAccreditor(station.query); }));
    }
    for (int i = 0; i < runs; ++i) {
        testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
        clientPresses.push_back(client.SessionMs(Joined(sent)));
    }

    std::cout << "## Program against the mariadb client (median of " << runs << " runs, "
              << std::thread::hardware_concurrency() << " cores)\n\n"
              << "| work | program ms | client ms | ratio |\n|---|---|---|---|\n";
    Row("start, connect, lookup, shown / client start, connect, lookup, exit", Median(launches),
        Median(clientLookups));
    Row("the press on an open connection / the same statements in one client session",
        Median(presses), Median(clientPresses));
    std::cout << "\nRound trips of the press: " << sent.size() << " statements, one round trip "
              << "each, on the open connection.\n"
              << "Peak resident memory of the running program: " << peakKb / 1024.0 << " MiB.\n\n";
    std::cout << "## Start-up against a server with TLS and one without (median of " << runs
              << " runs)\n\n"
              << "The program makes one connection, as the client does, taking the TLS the "
                 "server offers (unverified).\n\n"
              << "| server | program ms | client ms | ratio |\n|---|---|---|---|\n";
    Row("offers TLS (the client takes it too)", Median(tlsLaunches), Median(tlsClientLookups));
    Row("offers none", Median(launches), Median(clientLookups));
    std::cout << "\n";

    // 4: growth with the host tables.
    std::cout << "## Growth with the host tables (median ms)\n\n"
              << "| rows in each table | lookup | press |\n|---|---|---|\n";
    const std::vector<int> sizes =
        quick ? std::vector<int>{100, 10000} : std::vector<int>{100, 10000, 1000000};
    for (const int rows : sizes) {
        FillHostTables(server, rows);
        Station station(server);
        station.connection.Open();
        std::vector<double> lookups;
        for (int i = 0; i < (quick ? 10 : 50); ++i) {
            lookups.push_back(TimeMs([&] { registration::GetAccreditorId(station.query); }));
        }
        std::vector<double> growthPresses;
        for (int i = 0; i < (quick ? 3 : 7); ++i) {
            growthPresses.push_back(
                TimeMs([&] { registration::RegisterAccreditor(station.query); }));
            server.Exec("DELETE FROM solucao_tef_credenc_tef WHERE codigo = '" +
                        std::string(registration::kAccreditorCode) + "'");
            server.Exec("DELETE FROM credenc_tef WHERE nome = '" +
                        std::string(registration::kAccreditorName) + "'");
        }
        std::cout << "| " << rows << " | " << std::setprecision(3) << Median(lookups) << " | "
                  << Median(growthPresses) << " |\n";
    }
}

} // namespace

int main(int argc, char* argv[]) {
    return bench::Run(argc, argv, {"crd-bench", {"PROGRAM"}}, Measure);
}
