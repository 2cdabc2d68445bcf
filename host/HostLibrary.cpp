// The stand-in host library: its services, documents and operations are added by the folders below.
