#include "app/application.h"
#include "imaging/pagememory.h"
#include "platform/openfilelimit.h"

int main(int argc, char** argv) {
    vellumo::keepPageMemory(); // before the first page-sized buffer exists
    vellumo::raiseOpenFileLimit();
    return vellumo::runApplication(argc, argv);
}
