// The program entry: everything happens in ProgramMain.
#include "driver/main_flow.h"

int main(int argc, char** argv) { return kvl::ProgramMain(argc, argv); }
