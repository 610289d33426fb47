// Measures the Windows program's start under Wine against its floor: a bare Win32 window that
// connects with the same Connector/C build, runs the same lookup and only then shows itself;
// and against the same bare window holding a label, a button and the program's manifest, which
// shows what the window's controls cost apart from the program's own work. All start in one
// throwaway prefix, on an X server without a window manager, against one throwaway MariaDB; each
// run is timed from starting wine until the window maps, and every window maps only once the
// lookup has answered. The three take turns, and each ratio is the median of the ratios within
// one turn, so that a machine growing busier or quieter meanwhile does not tilt it.
//
//   crd-bench-wine PROGRAM.exe FLOOR.exe FLOOR_WITH_CONTROLS.exe [--quick]

#include "bench/Command.h"
#include "bench/LaunchTimer.h"
#include "bench/Statistics.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/HostTables.h"
#include "tests/support/Processes.h"
#include "tests/support/Stations.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/XSession.h"
#include "tests/wine/WinePrefix.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iomanip>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using bench::Median;
using testsupport::TestServer;

struct Measured {
    explicit Measured(fs::path started) : program(std::move(started)) {}
    fs::path program;
    std::vector<double> untilMapped;
    long peakKilobytes = 0;
};

void TimeOnce(const winetest::WinePrefix& prefix, Measured& into) {
    const bench::Launch launch = bench::TimeLaunch(
        {testsupport::FindProgram({"wine"}), into.program.string()}, prefix.Environment());
    into.untilMapped.push_back(launch.untilMapped.count());
    into.peakKilobytes = std::max(into.peakKilobytes, launch.peakResidentKilobytes);
}

std::vector<double> TurnRatios(const Measured& program, const Measured& floor) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.untilMapped.size(); ++i) {
        ratios.push_back(program.untilMapped[i] / floor.untilMapped[i]);
    }
    return ratios;
}

// Leads both the program and the bare windows to `server`.
void WriteServerFiles(const fs::path& folder, const TestServer& server) {
    testsupport::WriteFile(folder / "connection.conf", testsupport::ConnectionFileFor(server));
    testsupport::WriteFile(folder / "floor.txt",
                           server.Host() + "\n" + std::to_string(server.Port()) + "\n" +
                               server.AppUser() + "\n" + server.AppPassword() + "\n" +
                               server.Database() + "\n");
    fs::permissions(folder / "floor.txt", fs::perms::owner_read | fs::perms::owner_write);
}

// `runs` turns in which each of `measured` starts once, after one start each that is not
// counted: it loads what later starts find in memory.
template <typename Range>
void TakeTurns(const winetest::WinePrefix& prefix, Range& measured, int runs) {
    for (Measured& each : measured) {
        Measured warmUp(each.program);
        TimeOnce(prefix, warmUp);
    }
    for (int i = 0; i < runs; ++i) {
        for (Measured& each : measured) {
            TimeOnce(prefix, each);
        }
    }
}

void Row(const std::string& floorName, const Measured& program, const Measured& floor) {
    std::cout << "| " << floorName << " | " << Median(program.untilMapped) << " | "
              << Median(floor.untilMapped) << " | " << Median(TurnRatios(program, floor)) << " |\n";
}

void Measure(const bench::Arguments& arguments) {
    const int runs = arguments.quick ? 3 : 41;
    TestServer server;
    testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
    const testsupport::TemporaryFolder folder;
    std::array<Measured, 3> measured{Measured(folder / "criar-credenciadora-rede.exe"),
                                     Measured(folder / "floor.exe"),
                                     Measured(folder / "floor-with-controls.exe")};
    for (std::size_t i = 0; i < measured.size(); ++i) {
        fs::copy_file(arguments.programs.at(i), measured[i].program);
    }
    const testsupport::XSession x(false);
    const winetest::WinePrefix prefix;
    WriteServerFiles(folder.Path(), server);
    TakeTurns(prefix, measured, runs);

    // Against a server that offers TLS: the bare window connects the plain way, unencrypted.
    TestServer tlsServer(
        testsupport::TlsServerOptions(testsupport::TestCertificates::Shared(), false));
    testsupport::ResetHostTables(tlsServer, testsupport::AccreditorsOneToSeven());
    std::array<Measured, 2> withTls{Measured(measured[0].program), Measured(measured[1].program)};
    WriteServerFiles(folder.Path(), tlsServer);
    TakeTurns(prefix, withTls, runs);

    std::cout << "## The Windows program under Wine against bare windows (median of " << runs
              << " turns)\n\n"
              << "Each run: wine started, connected, lookup answered, window mapped.\n\n"
              << "| against | program ms | bare window ms | ratio |\n|---|---|---|---|\n"
              << std::fixed << std::setprecision(2);
    Row("a bare window", measured[0], measured[1]);
    Row("a bare window with a label, a button and the manifest", measured[0], measured[2]);
    std::cout << "\nPeak resident memory under Wine: program " << measured[0].peakKilobytes / 1024.0
              << " MiB, bare window " << measured[1].peakKilobytes / 1024.0 << " MiB.\n\n";
    std::cout << "## Start-up under Wine against a server with TLS and one without (median "
                 "of "
              << runs << " turns)\n\n"
              << "Both make one connection, taking the TLS the server offers.\n\n"
              << "| server | program ms | bare window ms | ratio |\n|---|---|---|---|\n";
    Row("offers TLS", withTls[0], withTls[1]);
    Row("offers none", measured[0], measured[1]);
    std::cout << "\n";
}

} // namespace

int main(int argc, char* argv[]) {
    return bench::Run(argc, argv,
                      {"crd-bench-wine", {"PROGRAM.exe", "FLOOR.exe", "FLOOR_WITH_CONTROLS.exe"}},
                      Measure);
}
