#include "platform/audiokit/AudioKit.h"

#include <array>
#include <string>

namespace
{
struct Table
{
    std::array<std::string, FMOD_RESULT_COUNT> text;
    Table()
    {
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = "Audio kit error " + std::to_string(i) + ". ";
        text[FMOD_OK] = "No errors.";
        text[FMOD_ERR_FILE_COULDNOTSEEK] =
            "Couldn't perform seek operation.  This is a limitation of the medium (ie netstreams) or the file format. ";
        text[FMOD_ERR_FILE_EOF] =
            "End of file unexpectedly reached while trying to read essential data (truncated data?). ";
        text[FMOD_ERR_FILE_NOTFOUND] = "The file could not be found or opened. ";
        text[FMOD_ERR_FORMAT] = "Unsupported file or audio format. ";
        text[FMOD_ERR_INITIALIZED] = "The operation cannot be done after the system was initialized. ";
        text[FMOD_ERR_INVALID_HANDLE] = "An invalid object handle was used. ";
        text[FMOD_ERR_INVALID_PARAM] = "An invalid parameter was passed to this function. ";
        text[FMOD_ERR_MEMORY] = "Not enough memory or resources. ";
        text[FMOD_ERR_NOTREADY] =
            "Operation could not be performed because specified sound/DSP connection is not ready. ";
        text[FMOD_ERR_OUTPUT_INIT] = "The output could not be opened (the capture file cannot be written). ";
        text[FMOD_ERR_UNINITIALIZED] = "The system is not initialized: call System::init first. ";
        text[FMOD_ERR_UNSUPPORTED] = "This operation is not supported by this kit. ";
    }
};
} // namespace

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    static const Table table;
    int code = int(result);
    if (code < 0 || code >= FMOD_RESULT_COUNT)
        return "Unknown error.";
    return table.text[size_t(code)].c_str();
}
