// Fields of the global record saved together and put back together, by the names the record gives them.
#pragma once

#include <cstring>
#include <memory>

#include "Globals.h"

// A copy of the listed fields of `g` (member pointers of PluginGlobals), taken when made and put back by
// Restore. Each field is copied whole, arrays included.
template <auto... Fields>
class SavedGlobals {
public:
    SavedGlobals() : fCopy(std::make_unique<PluginGlobals>()) { (Copy(*fCopy, *g, Fields), ...); }
    void Restore() const { (Copy(*g, *fCopy, Fields), ...); }
    // The saved value of one of the fields.
    template <class T>
    const T& Saved(T PluginGlobals::*field) const {
        return (*fCopy).*field;
    }

private:
    template <class T>
    static void Copy(PluginGlobals& to, const PluginGlobals& from, T PluginGlobals::*field) {
        std::memcpy(&(to.*field), &(from.*field), sizeof(to.*field));
    }
    std::unique_ptr<PluginGlobals> fCopy;
};
