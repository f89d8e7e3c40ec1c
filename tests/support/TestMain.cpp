// Entry point of every test program that needs nothing set up before its application.
#include "support/TestProgram.h"

int main(int argc, char** argv) { return tamvelo::test::runTestProgram(argc, argv); }
