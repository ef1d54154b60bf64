// Prints the names of the files the program reads beside itself, one a line,
// for the test that builds the program alone and looks for each.
#include "shell/program_files.h"

#include <cstdio>

int main()
{
    for (const QString& name : program_files::all()) {
        std::printf("%s\n", qPrintable(name));
    }
    return 0;
}
