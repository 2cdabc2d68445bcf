// The move-to-cut-layer command: the selected art goes onto a new numbered layer that is not printed.
#pragma once

// Shows its own errors; an empty selection or a cancelled caution ends it silently.
void MoveToCutLayer();
