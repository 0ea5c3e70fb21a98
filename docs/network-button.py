#!/usr/bin/env python3
"""A network button of one's own: each Enter presses for the team; what the program says is printed.
Usage: network-button.py ADDRESS:PORT CODE TEAM, e.g. network-button.py 192.168.1.20:8765 4821 2"""
import asyncio, json, sys
import websockets  # Debian: python3-websockets

async def button(address, code, team):
    async with websockets.connect(f"ws://{address}/buttons") as program:
        await program.send(json.dumps({"join": code, "team": int(team)}))
        async def presses():
            for number in range(2**31):
                if not await asyncio.to_thread(sys.stdin.readline):
                    return await program.close()
                await program.send(json.dumps({"press": number}))
        pressing = asyncio.create_task(presses())
        async for message in program:  # {"joined":…}, {"state":…}, {"result":…}, {"error":…}
            print(message, flush=True)
        pressing.cancel()

asyncio.run(button(*sys.argv[1:4]))
