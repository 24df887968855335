#pragma once
// The build settings of a test data folder with two levels: level 0 "mainData" (built
// from "Assets/Scenes/First.scene"), level 1 "level0" ("Assets/Scenes/Second.scene"), in
// the content tool's text form.
namespace assets_test
{
constexpr const char* kTwoLevelBuildSettings = R"(version 9
engine "4.6.4p4"
object 1 BuildSettings
  int32 levels 2
  string data "Assets/Scenes/First.scene"
  string data "Assets/Scenes/Second.scene"
  bool m_ReservedFlag0 0
  bool m_ReservedFlag1 0
  bool m_ReservedSwitch0 0
  bool m_ReservedSwitch1 0
  bool m_ReservedSwitch2 0
  bool m_ReservedSwitch3 0
  bool m_ReservedSwitch4 0
  bool m_ReservedSwitch5 0
  bool m_ReservedSwitch6 0
  bool m_ReservedSwitch7 0
  bool m_ReservedFlag2 0
  bool enableDynamicBatching 1
  bool isDebugBuild 0
  bool usesOnMouseEvents 1
  bool hasOculusPlugin 0
  align
  string m_Version "4.6.4p4"
  string m_ReservedText ""
  int32 runtimeClassHashes 0
)";
}
