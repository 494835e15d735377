#include "binding/application.h"

int main(int argc, char** argv) { return dayloom::qt::run(argc, argv); }
