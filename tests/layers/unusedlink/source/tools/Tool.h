// A tool of the small tree.
#pragma once
