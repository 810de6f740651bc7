#include "app/Application.h"
#include "app/Startup.h"

int main(int argc, char** argv)
{
    app::TApplication application(argc, argv);
    return app::runProgram(application);
}
