// The peak resident memory of the running process, as the memory rows
// read it in the children they start, and the rows' run of those children.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace bench {

// The process's peak resident memory in kB (VmHWM), -1 when unknown.
inline double peak_resident_kb()
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr) {
        return -1;
    }
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::strtod(line + 6, nullptr);
        }
    }
    std::fclose(file);
    return kb;
}

// A memory row: `program` started with `flag` three times, each a fresh
// process with a fresh home (given to `environment`, when there is one, for
// the child's environment) that writes its peak resident kB on its standard
// output; the median as MB of 10^6 bytes and MiB.
inline void peak_memory_row(benchmark::State& state, const QString& program, const QString& flag,
                            const std::function<QProcessEnvironment(const QTemporaryDir&)>& environment)
{
    std::vector<double> peaks;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            QTemporaryDir home;
            QProcess child;
            if (environment) {
                child.setProcessEnvironment(environment(home));
            }
            child.setStandardErrorFile(QProcess::nullDevice());
            child.start(program, {flag});
            const bool finished = child.waitForFinished(120000);
            bool number = false;
            const double kb = child.readAllStandardOutput().trimmed().toDouble(&number);
            if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !number) {
                state.SkipWithError("the child did not show the picture");
                return;
            }
            peaks.push_back(kb);
        }
    }
    std::sort(peaks.begin(), peaks.end());
    const double kb = peaks[peaks.size() / 2];
    state.counters["peak_MB"] = kb * 1024.0 / 1e6;
    state.counters["peak_MiB"] = kb / 1024.0;
}

}  // namespace bench
