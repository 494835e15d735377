/*
 * Hands the command line to binding::run and returns its result.
 */
#include "binding/application.h"

int main(int argc, char** argv) {
    return binding::run(argc, argv);
}
