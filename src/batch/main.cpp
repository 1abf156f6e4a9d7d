// kivo-batch: the headless front end of Kivo, for scripted use.
#include <string>
#include <vector>

#include "batch/BatchCommands.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return kivo::RunBatch(args);
}
