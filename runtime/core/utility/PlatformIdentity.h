#pragma once
// Which platform and which kind of device the player runs on, as scripts ask for
// them (the script enums RuntimePlatform and DeviceType).

enum RuntimePlatform
{
    kRuntimePlatformOSXWebPlayer = 3,
    kRuntimePlatformWindowsWebPlayer = 5,
    kRuntimePlatformIPhonePlayer = 8,
};

enum DeviceType
{
    kDeviceTypeHandheld = 1,
};

// This player is an IPhonePlayer.
constexpr int GetRuntimePlatform()
{
    return kRuntimePlatformIPhonePlayer;
}

// Whether the platform is one of the web players; never on this player.
constexpr bool IsWebPlayerPlatform(int platform)
{
    return platform == kRuntimePlatformOSXWebPlayer || platform == kRuntimePlatformWindowsWebPlayer;
}

// This player runs on a handheld device.
constexpr int GetDeviceType()
{
    return kDeviceTypeHandheld;
}
