#pragma once
// The engine's version as "Initialize engine version: ..." prints it.
const char* GetEngineVersionText();
