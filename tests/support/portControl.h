// Opening and closing the port the way the port panel does it.
#pragma once

#include "channelStore.h"
#include "serialLink.h"
#include "serialSettings.h"

#include <mutex>
#include <string>

inline BrelmCode_t openPortLikePanel(const std::string& path, uint32_t baudRate = 115200)
{
    const BrelmCode_t code = openCOMPort(path, baudRate, 0, 0);
    if (code == CODE_SUCCESS)
    {
        portOpened.store(true);
        errorInSerialReadings.store(false);
    }
    return code;
}

// The flag is cleared and the port closed under bufferMutex, so no reader pass reads a closing port.
inline void closePortLikePanel()
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    portOpened.store(false);
    closeCOMPort();
}
