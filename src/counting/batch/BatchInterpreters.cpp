#include "counting/batch/BatchInterpreters.h"

#include <algorithm>
#include <sched.h>
#include <unistd.h>

namespace sundrask {

namespace {
// Run by the parent shell as: sh -c <this> sh <interpreters> <batch file> <result prefix>, its
// standard input the program's lifeline (ProcessGroup.h). Interpreter k gets the arguments
// "<interpreters> <k>", which the guards of the batch lines read as $1 and $2, and its standard
// output is its own result file, <result prefix><k>.txt. The watchdog keeps the lifeline and
// reads it: it gets end-of-file only when the program has ended without ending the run (killed,
// crashed), and then kills the whole process group, itself, the parent, every interpreter and
// every SoX. Once the interpreters are done, the parent ends the watchdog.
constexpr char StartInterpreters[] = "exec 3<&0 0</dev/null\n"
                                     "{ read -r _ <&3; kill -KILL 0; } &\n"
                                     "watchdog=$!\n"
                                     "exec 3<&-\n"
                                     "k=0\n"
                                     "interpreters=\n"
                                     "while [ \"$k\" -lt \"$1\" ]; do\n"
                                     "    /bin/sh \"$2\" \"$1\" \"$k\" > \"$3$k.txt\" &\n"
                                     "    interpreters=\"$interpreters $!\"\n"
                                     "    k=$((k + 1))\n"
                                     "done\n"
                                     "wait $interpreters\n"
                                     "kill \"$watchdog\"\n"
                                     "exit 0\n";
} // namespace

int usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
    // Only on a machine with more cores than a cpu_set_t holds, far more than the batch uses.
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

int batchInterpreterCount(int requested, qsizetype lineCount) {
    const int wanted = requested >= 1 ? requested : usableCores();
    const qsizetype most = std::min<qsizetype>(MostBatchInterpreters, lineCount);
    return static_cast<int>(std::max<qsizetype>(1, std::min<qsizetype>(wanted, most)));
}

BatchCommand batchRunCommand(const QString& batchPath, int interpreters,
                             const QString& resultPrefix) {
    return {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QLatin1String(StartInterpreters), QStringLiteral("sh"),
             QString::number(std::max(1, interpreters)), batchPath, resultPrefix}};
}

QString batchResultPath(const QString& resultPrefix, int interpreter) {
    return resultPrefix + QString::number(interpreter) + QStringLiteral(".txt");
}

} // namespace sundrask
