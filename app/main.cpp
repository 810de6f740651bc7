#include <sys/prctl.h>

#include "app/Application.h"
#include "app/Startup.h"

int main(int argc, char** argv)
{
    // A core dump would hold the ledger's password.
    prctl(PR_SET_DUMPABLE, 0);
    app::Application application(argc, argv);
    return app::runCommandLine(application);
}
