/*
 * Passes the process arguments to app::run, whose result becomes the exit status.
 */
#include "app/run.h"

int main(int argc, char** argv) { return plinvoro::app::run(argc, argv); }
