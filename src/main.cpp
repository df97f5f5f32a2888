#include "app/application.h"
#include "imaging/pagememory.h"

int main(int argc, char** argv) {
    vellumo::keepPageMemory(); // before the first page-sized buffer exists
    return vellumo::runApplication(argc, argv);
}
