// Measures the Windows program's start under Wine against its floor: a bare Win32 window that
// connects with the same Connector/C build, runs the same lookup and only then shows itself.
// Both start in one throwaway prefix, on an X server without a window manager, against one
// throwaway MariaDB; each run is timed from starting wine until the program's window maps, and
// both windows map only once the lookup has answered.
//
//   crd-bench-wine PROGRAM.exe FLOOR.exe [--quick]

#include "bench/LaunchTimer.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/HostTables.h"
#include "tests/support/Processes.h"
#include "tests/support/Stations.h"
#include "tests/support/XSession.h"
#include "tests/wine/WinePrefix.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using testsupport::TestServer;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Measured {
    std::vector<double> untilMapped;
    long peakKilobytes = 0;
};

void TimeOnce(const winetest::WinePrefix& prefix, const fs::path& program, Measured& into) {
    std::vector<std::string> argv{testsupport::FindProgram({"wine"}), program.string()};
    const bench::Launch launch = bench::TimeLaunch(argv, prefix.Environment());
    into.untilMapped.push_back(launch.untilMapped.count());
    into.peakKilobytes = std::max(into.peakKilobytes, launch.peakResidentKilobytes);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::cerr << "usage: crd-bench-wine PROGRAM.exe FLOOR.exe [--quick]\n";
        return 2;
    }
    const bool quick = argc > 3 && std::string(argv[3]) == "--quick";
    const int runs = quick ? 3 : 15;
    try {
        TestServer server;
        testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
        const testsupport::TemporaryFolder folder;
        const fs::path program = folder / "criar-credenciadora-rede.exe";
        const fs::path floor = folder / "floor.exe";
        fs::copy_file(argv[1], program);
        fs::copy_file(argv[2], floor);
        testsupport::WriteFile(folder / "connection.conf", testsupport::ConnectionFileFor(server));
        testsupport::WriteFile(folder / "floor.txt",
                               server.Host() + "\n" + std::to_string(server.Port()) + "\n" +
                                   server.AppUser() + "\n" + server.AppPassword() + "\n" +
                                   server.Database() + "\n");

        const testsupport::XSession x(false);
        const winetest::WinePrefix prefix;
        Measured measuredProgram;
        Measured measuredFloor;
        // The first start of each loads what later starts find in memory; it is not counted.
        Measured warmUp;
        TimeOnce(prefix, program, warmUp);
        TimeOnce(prefix, floor, warmUp);
        for (int i = 0; i < runs; ++i) {
            TimeOnce(prefix, program, measuredProgram);
            TimeOnce(prefix, floor, measuredFloor);
        }

        const double programMs = Median(measuredProgram.untilMapped);
        const double floorMs = Median(measuredFloor.untilMapped);
        std::cout << "## The Windows program under Wine against a bare window (median of " << runs
                  << " runs)\n\n"
                  << "| work | program ms | bare window ms | ratio |\n|---|---|---|---|\n"
                  << std::fixed << std::setprecision(2)
                  << "| wine start, connect, lookup, window mapped | " << programMs << " | "
                  << floorMs << " | " << programMs / floorMs << " |\n\n"
                  << "Peak resident memory under Wine: program "
                  << measuredProgram.peakKilobytes / 1024.0 << " MiB, bare window "
                  << measuredFloor.peakKilobytes / 1024.0 << " MiB.\n\n";
    } catch (const std::exception& error) {
        std::cerr << "crd-bench-wine: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
