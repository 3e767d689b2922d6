/*
 * Passes the command line and the content hooks to app::main, whose result becomes the exit code.
 */
#include "app/cli.h"
#include "content/content.h"

int main(int argc, char** argv) {
    return app::main(argc, argv, {content::registerAll, "Logo", content::loadWordList, content::identify});
}
