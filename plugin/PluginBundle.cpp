// The bundle's library: everything it exports comes from the subsystem libraries linked whole.
