// Writes zentavo-cli's manual page: the page template with the commands,
// options and exit codes of the command table (the build runs it).
#include <fstream>
#include <iostream>
#include <sstream>

#include "manual_page.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: zentavo-cli-manpage TEMPLATE VERSION FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    if (!in) {
        std::cerr << "zentavo-cli-manpage: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << zentavo::cli::ManualPage(page.str(), argv[2]);
    out.close();
    if (!out) {
        std::cerr << "zentavo-cli-manpage: cannot write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
