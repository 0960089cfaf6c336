#pragma once
// Which desktop pusher serves: the DXGI one from version 8.1 on, the DirectShow one below. This system
// reports itself as 10.0, so the DXGI pusher serves; the rule stays so both paths keep their meaning.

namespace streamfront {

// major + minor / 10 of the system as the front end sees it.
float SystemVersion();
bool UseDxgiPusher(float version = SystemVersion());

}  // namespace streamfront
