#pragma once
// zentavo-cli as a library (zentavo_cli): the board jobs without a window.
// The program's main and the tests take it from here; the command files
// include only the small headers they need (options.h, commands.h, ...).
#include "command_table.h"
#include "exit_codes.h"
#include "options.h"
#include "platform.h"
