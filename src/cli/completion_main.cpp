// Writes zentavo-cli's bash completion, made from its command table, to the
// file named (the build runs it; the script is installed with the program).
#include <fstream>
#include <iostream>

#include "completion.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zentavo-cli-completion FILE\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << zentavo::cli::BashCompletion();
    out.close();
    if (!out) {
        std::cerr << "zentavo-cli-completion: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
