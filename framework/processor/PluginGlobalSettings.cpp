#include "PluginGlobalSettings.h"

namespace vm::pluginCore
{

PluginGlobalSettings::InnerData::InnerData() = default;
PluginGlobalSettings::InnerData::~InnerData() = default;

} // namespace vm::pluginCore
