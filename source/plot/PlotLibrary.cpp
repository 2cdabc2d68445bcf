// The plot engine library: command tables, spool and plot file, ports and plotter queries.
