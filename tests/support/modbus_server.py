#!/usr/bin/python3
"""A Modbus TCP server on loopback for the tests, built on pymodbus: input registers 0..N-1 as
given, holding registers 0..1. It writes the port it listens on to --port-file once it listens,
and appends every holding register write it takes to --writes as "ADDRESS VALUE" lines."""

import argparse
import asyncio
import os

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusTcpServer


class LoggedBlock(ModbusSequentialDataBlock):
    def __init__(self, address, values, log):
        super().__init__(address, values)
        self.log = log

    def setValues(self, address, values):  # noqa: N802 (the library's name)
        super().setValues(address, values)
        if self.log:
            with open(self.log, "a", encoding="ascii") as out:
                for offset, value in enumerate(values if isinstance(values, list) else [values]):
                    out.write(f"{address + offset} {value}\n")


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--writes", default="")
    parser.add_argument("--inputs", default="2500,5000,7500,10000,0,0,0,0,0,0,0,0,0,0,0,0")
    parser.add_argument("--unit", type=int, default=1)
    args = parser.parse_args()
    inputs = [int(v) for v in args.inputs.split(",")]
    unit = ModbusSlaveContext(
        ir=ModbusSequentialDataBlock(0, inputs),
        hr=LoggedBlock(0, [0, 0], args.writes),
        zero_mode=True,
    )
    context = ModbusServerContext(slaves={args.unit: unit}, single=False)
    server = ModbusTcpServer(context, address=("127.0.0.1", args.port), allow_reuse_address=True)
    task = asyncio.ensure_future(server.serve_forever())
    await server.serving
    port = server.server.sockets[0].getsockname()[1]
    with open(args.port_file + ".new", "w", encoding="ascii") as out:
        out.write(f"{port}\n")
    os.rename(args.port_file + ".new", args.port_file)
    await task


asyncio.run(main())
