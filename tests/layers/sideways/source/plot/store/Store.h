// A store header.
#pragma once
