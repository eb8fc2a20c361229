/*
 * Both functions have empty bodies, so calling either leaves the data set unchanged.
 */
#include "tools/make_data/art.h"
#include "tools/make_data/scripts.h"
#include "tools/make_data/sounds.h"
namespace sorine::art {







void CompileScripts(DataSet&, const std::string&) {}
void WriteSetupArchive(DataSet&, const std::string&, const std::string&) {}
}
