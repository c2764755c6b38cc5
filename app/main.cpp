#include "app/callbacks.h"

int main(int argc, char** argv) {
    return plova_main(argc, argv);
}
