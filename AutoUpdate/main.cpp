/*
 * Builds the application object and returns its result as exit code.
 */
#include "CPelmoraUpdateApp.h"

int main(int argc, char *argv[])
{
    CPelmoraUpdateApp app(argc, argv);
    return app.run();
}
