// A plot-engine header.
#pragma once
