#include <unistd.h>

#include <iostream>

#include "cli/convert.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return varnholt::cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                            std::cerr, STDIN_FILENO);
}
