// The calculator's executable: the runtime started with the calculator as its module.
#include "app/calculator.h"
#include "runtime/core/startup.h"

int main(int argc, char** argv) {
    return process_main(argc, argv, calculator_main);
}
