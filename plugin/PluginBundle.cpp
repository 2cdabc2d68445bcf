// The bundle's library: PluginMain and everything it reaches come from the entry library and the layers below.
